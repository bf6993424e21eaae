"""Style sheets: documents in and out, editing, and the cascade's answers."""

import io
import json
import os
import pickle
import subprocess

import pytest

import lumstylemodel as lsm

# (keyword arguments of resolve/explain, the same query as lumstyle options)
QUERIES = [
    ({"element": "mark", "property": "color", "field": "[Region]", "field_type": 1},
     ["--element", "mark", "--field", "[Region]", "--field-type", "1", "--property", "color"]),
    ({"element": "pane", "property": "border"}, ["--element", "pane", "--property", "border"]),
    ({"element": "legend-body", "property": "font-size", "id": "legend-color"},
     ["--element", "legend-body", "--id", "legend-color", "--property", "font-size"]),
    ({"element": "selected-mark", "property": "stroke-width", "pseudo_class": 1},
     ["--element", "selected-mark", "--pseudo", "1", "--property", "stroke-width"]),
    ({"element": "mark", "property": "size", "field": ["[Sales]", "[Profit]"], "field_scope": 2},
     ["--element", "mark", "--field", "[Sales]", "--field", "[Profit]", "--scope", "2", "--property", "size"]),
    ({"element": 4, "property": 5}, ["--element", "4", "--property", "5"]),
    ({"element": "title", "property": "opacity"}, ["--element", "title", "--property", "opacity"]),   # no rule
]


@pytest.mark.parametrize("query, options", QUERIES, ids=[" ".join(o) for _, o in QUERIES])
def test_answers_equal_the_tools(query, options, chart_sheet_path, lumstyle):
    sheet = lsm.StyleSheet.load(chart_sheet_path)
    for command, answer in [("explain", sheet.explain), ("resolve", sheet.resolve)]:
        run = subprocess.run([lumstyle, command, str(chart_sheet_path), *options, "--json"],
                             capture_output=True, text=True, check=False)
        assert run.returncode in (0, 1), run.stderr
        if command == "resolve" and run.returncode == 1:
            # The tool prints only its message when no rule applies.
            assert answer(**query)["winner"] is None
        else:
            assert answer(**query) == json.loads(run.stdout)


def test_documents_round_trip(chart_sheet_path, tmp_path):
    text = chart_sheet_path.read_text()
    sheet = lsm.StyleSheet.load(chart_sheet_path)
    assert sheet.to_json() == text          # the example is in canonical form
    assert [p.id for p in sheet.palettes] == ["brand-categorical", "brand-sequential"]
    with open(chart_sheet_path, encoding="utf-8") as file:
        assert lsm.StyleSheet.load(file).to_json() == text
    assert lsm.StyleSheet.load(io.BytesIO(text.encode())).to_json() == text
    assert lsm.StyleSheet.from_json(text).to_json() == text
    saved = tmp_path / "saved.styles.json"
    sheet.save(saved)
    assert saved.read_text() == text
    assert [p.name for p in tmp_path.iterdir()] == ["saved.styles.json"]    # no temporary left
    umask = os.umask(0o022)
    try:
        sheet.save(saved)
    finally:
        os.umask(umask)
    assert saved.stat().st_mode & 0o777 == 0o644      # a new file's mode, not a temporary's 0600
    assert pickle.loads(pickle.dumps(sheet)).to_json() == text


@pytest.mark.parametrize("text, kind, line, column, pointer", [
    ('{"format": "lumstylemodel/style-sheet", "version": 1,\n "layers": [{"name": "a", "level": "x"}]}',
     "type", 2, 36, "/layers/0/level"),
    ('{"format": "lumstylemodel/style-sheet", "version": 2, "layers": []}', "version", 1, 52, "/version"),
    ('{"format": "lumstylemodel/style-sheet",\n\n  "version": 1, "layers": [}', "syntax", 3, 28, "/layers/0"),
    ('{"format": "lumstylemodel/style-sheet", "version": 1, "layers": [{"name": "a", "level": 0, "rules": [\n'
     '  {"element": "pane", "property": 4}]}]}', "missing-field", 2, 3, "/layers/0/rules/0"),
])
def test_document_errors_carry_the_place(text, kind, line, column, pointer, tmp_path):
    path = tmp_path / "bad.styles.json"
    path.write_text(text)
    with pytest.raises(lsm.StyleDocumentError) as raised:
        lsm.StyleSheet.load(path)
    error = raised.value
    assert isinstance(error, ValueError)
    assert (error.kind, error.document, error.line, error.column, error.pointer) == (
        kind, str(path), line, column, pointer)
    assert str(error).startswith(f"{path}:{line}:{column}: ")


def test_files_that_cannot_be_read(tmp_path):
    with pytest.raises(lsm.StyleDocumentError) as raised:
        lsm.StyleSheet.load(tmp_path / "missing.json")
    assert raised.value.kind == "file" and raised.value.document == str(tmp_path / "missing.json")
    closed = open(tmp_path / "closed.json", "w")
    closed.close()
    with pytest.raises(ValueError, match="closed file"):
        lsm.StyleSheet.load(closed)
    with pytest.raises(TypeError, match="a path or an open file"):
        lsm.StyleSheet.load(42)


def test_editing_layers_and_rules():
    sheet = lsm.StyleSheet()
    theme = sheet.add_layer("theme", 0)
    sheet.insert_layer(0, "base", 0)
    assert [sheet.layer_name(i) for i in range(sheet.layer_count)] == ["base", "theme"]
    theme = sheet.find_layer("theme")
    white = {"element": "pane", "property": 4, "color": "#FFFFFF"}
    black = {"element": "view", "property": 4, "color": "#000000"}
    assert sheet.add_rule(theme, white) == 0
    sheet.insert_rule(theme, 0, json.dumps(black))
    assert sheet.rules(theme) == [black, white]
    assert sheet.explain("pane", 4)["winner"]["rule"] == white
    sheet.replace_rule(theme, 1, {**white, "element": "axis"})
    # The view's colour now reaches the pane by inheritance.
    assert sheet.resolve("pane", 4)["winner"]["rule"] == black
    sheet.add_layer("workbook", 1)
    sheet.add_rule(2, {**white, "color": "#00FF00"})
    sheet.set_layer_level(2, 0)
    sheet.move_layer(2, 0)
    assert sheet.layer_name(0) == "workbook" and sheet.rule_count() == 3 and sheet.rule_count(0) == 1
    sheet.remove_rule(2, 0)
    sheet.clear_layer(0)
    sheet.remove_layer(1)
    assert sheet.layer_count == 2 and sheet.rule_count() == 1
    sheet.declare_property("color", 4)
    assert sheet.rule(1, 0)["property"] == "color"          # written by its name now
    assert sheet.resolve("mark", "color")["query"] == {"element": "mark", "property": "color"}
    sheet.clear()
    assert sheet.layer_count == 0 and sheet.resolve("pane", 4)["winner"] is None


@pytest.mark.parametrize("edit, error, message", [
    (lambda s: s.rule(5, 0), IndexError, ""),
    (lambda s: s.remove_layer(9), IndexError, ""),
    (lambda s: s.add_rule(0, {"element": "pane", "property": 4}), lsm.StyleDocumentError, "a rule without a value"),
    (lambda s: s.add_rule(0, {"element": "pan", "property": 4, "int": 1}), lsm.StyleDocumentError, "pan"),
    (lambda s: s.add_rule(0, ["pane"]), TypeError, "a rule must be a dict"),
    (lambda s: s.resolve("pan", 4), ValueError, "unknown element 'pan'"),
    (lambda s: s.resolve(99, 4), ValueError, "element 99 is out of range"),
    (lambda s: s.resolve("pane", "colour"), ValueError, "unknown property 'colour'.*declares: color"),
    (lambda s: s.declare_property("color", 5), ValueError, ""),
])
def test_editing_errors(edit, error, message):
    sheet = lsm.StyleSheet()
    sheet.add_layer("theme")
    sheet.declare_property("color", 4)
    before = sheet.to_json()
    with pytest.raises(error, match=message):
        edit(sheet)
    assert sheet.to_json() == before        # nothing changed


def test_rule_errors_name_the_place():
    sheet = lsm.StyleSheet()
    sheet.add_layer("theme")
    with pytest.raises(lsm.StyleDocumentError) as raised:
        sheet.add_rule(0, '{"element": "pane",\n "property": 4, "color": "#GGGGGG"}')
    error = raised.value
    assert (error.document, error.line, error.pointer) == ("rule", 2, "/color")


def test_released_sheet_refuses_every_call(chart_sheet_path):
    with lsm.StyleSheet.load(chart_sheet_path) as sheet:
        assert sheet.explain("pane", "border")["winner"] is not None
    assert sheet.released
    for call in [lambda: sheet.to_json(), lambda: sheet.layer_count, lambda: sheet.rule(0, 0),
                 lambda: sheet.resolve("pane", "border"), lambda: sheet.add_layer("x"), lambda: sheet.copy(),
                 lambda: sheet.declare_property("x", 1)]:
        with pytest.raises(ValueError, match="released"):
            call()
    sheet.release()             # twice is harmless
