"""Shared fixtures. The suite needs NumPy; without it every test is skipped
with that reason. The package is imported from PYTHONPATH (ctest points it at
<build>/python)."""

import os
import pathlib

import pytest

pytest.importorskip("numpy", reason="NumPy is not installed for this Python (Debian python3-numpy)")

SOURCE_DIR = pathlib.Path(os.environ.get("LUMSTYLEMODEL_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
EXAMPLE_DOCUMENTS = SOURCE_DIR / "examples" / "documents"
# Built with AddressSanitizer: worker processes and long runs are left out.
SANITIZED = bool(os.environ.get("LUMSTYLEMODEL_SANITIZED"))


@pytest.fixture
def chart_sheet_path():
    return EXAMPLE_DOCUMENTS / "chart.styles.json"


@pytest.fixture
def brand_palettes_path():
    return EXAMPLE_DOCUMENTS / "brand.palettes.json"


@pytest.fixture
def lumstyle():
    """The lumstyle tool of the same build, for comparisons with its --json output."""
    path = os.environ.get("LUMSTYLE")
    if not path or not os.path.exists(path):
        pytest.skip("the lumstyle tool is not built (LUMSTYLE is not set)")
    return path
