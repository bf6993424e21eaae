"""The column functions inside a distributed engine: a Dask LocalCluster with
worker processes colours a partitioned DataFrame with map_partitions, and the
bytes equal one call over the whole column."""

import os

import numpy as np
import pytest

import lumstylemodel as lsm
from conftest import SANITIZED

pytest.importorskip("pandas", reason="pandas is not installed (Debian python3-pandas)")
dd = pytest.importorskip("dask.dataframe", reason="Dask is not installed (Debian python3-dask)")
distributed = pytest.importorskip("distributed", reason="Dask's distributed scheduler is not installed "
                                                        "(Debian python3-distributed)")


def colour_partition(frame, scale, palette):
    """One partition's colours, one uint32 RGBA word per row (red in the top byte)."""
    import pandas as pd

    words = scale.apply(palette, frame["value"].to_numpy()).view(">u4").reshape(-1)
    return pd.Series(words.astype(np.uint32), index=frame.index)


@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
@pytest.mark.skipif(SANITIZED, reason="worker processes are not started under AddressSanitizer")
def test_local_cluster_colours_like_one_call():
    import pandas as pd

    values = np.random.default_rng(7).normal(0.0, 1.0, 200_000)
    values[::101] = np.nan
    frame = pd.DataFrame({"value": values})
    palette = lsm.palette("orange_blue_diverging_10_0")
    scale = lsm.QuantitativeColorScale(values, center=0.0)
    expected = colour_partition(frame, scale, palette).to_numpy()

    # The workers import the package the way this process did.
    os.environ.setdefault("PYTHONPATH", os.pathsep.join(p for p in __import__("sys").path if p))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        partitioned = dd.from_pandas(frame, npartitions=8)
        colours = partitioned.map_partitions(colour_partition, scale, palette, meta=("value", np.uint32))
        result = client.compute(colours).result().to_numpy()
    assert result.tobytes() == expected.tobytes()
