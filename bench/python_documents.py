#!/usr/bin/env python3
"""Times json.loads and json.dumps (indent=2) of one document in Python: the
peers of reading and writing style documents (bench/compare_documents.sh).
Prints JSON: the median processor time in milliseconds of several runs of
each. Usage: python_documents.py document.json
"""

import json
import statistics
import sys
import time

RUNS = 11


def median_ms(work):
    times = []
    for _ in range(RUNS):
        start = time.process_time()
        work()
        times.append((time.process_time() - start) * 1e3)
    return statistics.median(times)


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        text = file.read()
    parsed = json.loads(text)
    print(json.dumps({
        "json_loads_ms": median_ms(lambda: json.loads(text)),
        "json_dumps_ms": median_ms(lambda: json.dumps(parsed, indent=2)),
    }))


if __name__ == "__main__":
    main()
