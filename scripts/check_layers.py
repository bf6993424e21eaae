#!/usr/bin/env python3
"""Checks that every include follows the declared component dependencies.

The components, their folders, public headers and dependencies come from the
manifest that CMake writes from the lumstylemodel_component() declarations.
A file of component C may include:
  - a public header <lumstylemodel/...> of C or of a component C depends on
    (directly or through others);
  - a private header "folder/Name.h" of such a component, unless C is a
    public-only client (tools, examples), which sees the library's public
    headers only, besides its own headers and those of the public-only
    clients it depends on.
Every public header must belong to exactly one component. Prints one line per
offending include and exits 1 when there is any.
"""

import argparse
import json
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}


def closure(name, depends):
    seen, stack = set(), [name]
    while stack:
        current = stack.pop()
        if current in seen:
            continue
        seen.add(current)
        stack.extend(depends.get(current, []))
    return seen


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--manifest", required=True, type=pathlib.Path)
    parser.add_argument("--root", required=True, type=pathlib.Path)
    args = parser.parse_args()

    components = json.loads(args.manifest.read_text())["components"]
    root = args.root.resolve()
    depends = {c["name"]: c["depends"] for c in components}
    by_folder = {c["folder"]: c for c in components}
    header_owner = {}
    problems = []
    for c in components:
        for dependency in c["depends"]:
            if dependency not in depends:
                problems.append(f"{c['name']} depends on {dependency}, which is not a component")
        for header in c["public_headers"]:
            if header in header_owner:
                problems.append(f"lumstylemodel/{header} belongs to both {header_owner[header]} and {c['name']}")
            header_owner[header] = c["name"]

    public_root = root / "include" / "lumstylemodel"
    if public_root.is_dir():
        for path in sorted(public_root.rglob("*")):
            if path.suffix in SOURCE_SUFFIXES:
                relative = path.relative_to(public_root).as_posix()
                if relative not in header_owner and relative != "lumstylemodel.h":
                    problems.append(f"include/lumstylemodel/{relative}: public header of no component")

    def check_file(path, component, shown):
        allowed = closure(component["name"], depends)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted, target = match.group(1) == '"', match.group(2)
            if target.startswith("lumstylemodel/"):
                header = target[len("lumstylemodel/"):]
                if header == "lumstylemodel.h":
                    owner = None  # the umbrella: only public-only clients may take everything
                    if not component["public_only"]:
                        problems.append(f"{shown}:{number}: includes <{target}>, the umbrella header, inside the library")
                    continue
                owner = header_owner.get(header)
                if owner is None:
                    problems.append(f"{shown}:{number}: includes <{target}>, which is no component's public header")
                elif owner not in allowed:
                    problems.append(f"{shown}:{number}: includes <{target}> of {owner}, "
                                    f"which {component['name']} does not depend on")
                continue
            if not quoted:
                continue  # system and third-party headers
            folder = str(pathlib.PurePosixPath(target).parent)
            owner_component = by_folder.get(folder)
            if owner_component is None:
                continue  # a path relative to the including file, or test support
            if component["public_only"]:
                # A program's own headers, or those of another program folder it
                # builds on, are not library internals.
                if owner_component["public_only"] and owner_component["name"] in allowed:
                    continue
                problems.append(f"{shown}:{number}: includes private header \"{target}\"; "
                                f"{component['name']} may use public headers only")
            elif owner_component["name"] not in allowed:
                problems.append(f"{shown}:{number}: includes \"{target}\" of {owner_component['name']}, "
                                f"which {component['name']} does not depend on")

    checked = 0
    for c in components:
        folder = root / c["folder"]
        if not folder.is_dir():
            problems.append(f"{c['name']}: folder {c['folder']} does not exist")
            continue
        for path in sorted(folder.iterdir()):
            if path.is_file() and path.suffix in SOURCE_SUFFIXES:
                check_file(path, c, path.relative_to(root).as_posix())
                checked += 1
        for header in c["public_headers"]:
            path = public_root / header
            if not path.is_file():
                problems.append(f"{c['name']}: public header lumstylemodel/{header} does not exist")
                continue
            check_file(path, c, f"include/lumstylemodel/{header}")
            checked += 1

    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the declared component dependencies")
        return 1
    print(f"{checked} files of {len(components)} components follow the declared dependencies")
    return 0


if __name__ == "__main__":
    sys.exit(main())
