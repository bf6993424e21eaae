#!/usr/bin/env python3
"""Runs `lumstyle serve` as a process, one case per call:

    serve_command_test.py LUMSTYLE CASE

and checks what a user sees: the address it prints, that the page and the
session answer there, that an edit and a save through the address's token
reach the file, that SIGINT and SIGTERM stop it cleanly, and that bad usage
is exit status 2 with a message naming what was wrong.
"""
import json
import pathlib
import signal
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

SHEET = """{
  "format": "lumstylemodel/style-sheet",
  "version": 1,
  "properties": {"mark-color": 130},
  "layers": [{"name": "theme", "level": 0, "rules": [
    {"element": "mark", "property": "mark-color", "color": "#E15759"}
  ]}]
}
"""
DATA = "x,y,group\n1,2,a\n2,3,b\n3,5,a\n"
START_SECONDS = 30


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def start(tool, folder, *extra):
    sheet = folder / "chart.styles.json"
    sheet.write_text(SHEET)
    (folder / "data.csv").write_text(DATA)
    process = subprocess.Popen(
        [tool, "serve", "--sheet", str(sheet), "--data", str(folder / "data.csv"), "--x", "x", "--y", "y", *extra],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + START_SECONDS
    lines = []
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            break
        lines.append(line)
        if line.strip().startswith("http://"):
            return process, line.strip(), sheet
    process.kill()
    raise AssertionError("no address printed: " + "".join(lines) + process.stderr.read())


def call(url, path, body=None, token=None):
    request = urllib.request.Request(url.split("/?")[0] + path, data=body, method="POST" if body is not None else "GET")
    if token:
        request.add_header("X-Lumstyle-Token", token)
    try:
        with urllib.request.urlopen(request, timeout=30) as answer:
            return answer.status, answer.read().decode()
    except urllib.error.HTTPError as error:
        return error.code, error.read().decode()


def stop(process, how):
    process.send_signal(how)
    out, err = process.communicate(timeout=10)
    return process.returncode, out, err


def serves_edits_saves_and_stops(tool, how):
    with tempfile.TemporaryDirectory() as name:
        process, url, sheet = start(tool, pathlib.Path(name))
        try:
            expect(url.startswith("http://127.0.0.1:") and "?token=" in url, url)
            token = url.split("?token=")[1]
            status, page = call(url, "/")
            expect(status == 200 and "inspector.js" in page, page[:200])
            edited = SHEET.replace("#E15759", "#123456")
            status, _ = call(url, "/api/sheet", edited.encode())
            expect(status == 403, "an edit without the token was taken")
            status, state = call(url, "/api/sheet", edited.encode(), token)
            expect(status == 200 and "#123456" in json.loads(state)["charts"][0]["svg"], state[:300])
            status, _ = call(url, "/api/save", b"", token)
            expect(status == 200 and sheet.read_text() == edited, "the save did not reach the file")
        finally:
            code, out, err = stop(process, how)
        expect(code == 0, f"exit status {code}: {err}")
        expect("Stopped." in out, out)


def bad_usage(tool, arguments, message):
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        (folder / "s.json").write_text(SHEET)
        (folder / "d.csv").write_text(DATA)
        arguments = [a.replace("FOLDER", name) for a in arguments]
        done = subprocess.run([tool, "serve", *arguments], capture_output=True, text=True, timeout=60)
        expect(done.returncode == 2, f"{arguments}: exit status {done.returncode}, {done.stderr}")
        expect(message in done.stderr, f"{arguments}: {done.stderr!r} does not say {message!r}")


def main():
    tool, case = sys.argv[1], sys.argv[2]
    if case == "sigterm":
        serves_edits_saves_and_stops(tool, signal.SIGTERM)
    elif case == "sigint":
        serves_edits_saves_and_stops(tool, signal.SIGINT)
    elif case == "bad_usage":
        for arguments, message in [
            (["--data", "FOLDER/d.csv", "--x", "x", "--y", "y"], "--sheet is required"),
            (["--sheet", "FOLDER/s.json"], "nothing to draw"),
            (["--sheet", "FOLDER/s.json", "--data", "FOLDER/d.csv", "--x", "x"], "--data needs --x and --y"),
            (["--sheet", "FOLDER/s.json", "--data", "FOLDER/d.csv", "--x", "x", "--y", "height"],
             'has no field "height"; its fields are x, y, group'),
            (["--sheet", "FOLDER/s.json", "--data", "FOLDER/none.csv", "--x", "x", "--y", "y"], "none.csv"),
            (["--sheet", "FOLDER/none.json", "--data", "FOLDER/d.csv", "--x", "x", "--y", "y"], "none.json"),
            (["--sheet", "FOLDER/s.json", "--chart", "data=FOLDER/d.csv,x=x"], "expected at least data=FILE"),
            (["--sheet", "FOLDER/s.json", "--chart", "data=FOLDER/d.csv,x=x,y=y,colour=group"], 'unknown key "colour"'),
            (["--sheet", "FOLDER/s.json", "--x", "x", "--y", "y"], "give --data too"),
            (["--sheet", "FOLDER/s.json", "--data", "FOLDER/d.csv", "--x", "x", "--y", "y", "--port", "70000"],
             "--port"),
        ]:
            bad_usage(tool, arguments, message)
    elif case == "other_host_warns":
        with tempfile.TemporaryDirectory() as name:
            process, url, _ = start(tool, pathlib.Path(name), "--host", "0.0.0.0")
            code, _, err = stop(process, signal.SIGTERM)
            expect(code == 0, err)
            expect("warning: listening on 0.0.0.0" in err, err)
            expect(url.startswith("http://127.0.0.1:"), url)
    else:
        raise SystemExit(f"unknown case {case}")


if __name__ == "__main__":
    main()
