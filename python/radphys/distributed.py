"""Dose maps on a Dask cluster: the detectors of a model in parts, one task each.

    >>> from dask.distributed import Client, LocalCluster
    >>> client = Client(LocalCluster(n_workers=2, threads_per_worker=1))
    >>> rates = radphys.Model.from_yaml("map.yaml").dose_rates(client=client)

The model goes to the workers as its text (YAML or JSON, a few hundred bytes
for a grid), never as Python objects holding the library: each worker
process reads it with its own radphys and computes part K of N of the
detectors, the same contiguous runs as ``radphys model --part K/N`` (the
host library makes both). A part depends on nothing but the text and its
number, writes no file and leaves nothing behind, so the scheduler may run it
again on another worker when one dies, with the same result. The parts come
back in order: the rates equal a serial run's to the last bit.

Dask (Debian's python3-distributed) is imported only here, only when a client
is given; tqdm (python3-tqdm), when installed, draws the progress bar.
"""

import math
import sys

__all__ = ["dose_rates", "chunk_size_for", "MIN_CHUNK", "MAX_CHUNK"]

#: Fewest and most detectors per task. A task pays some 10 to 30 ms beyond
#: its detectors (the scheduler's round trip, reading the model, the lines
#: and coefficients of the sources, the build-up tables), and a detector
#: costs 1 ms far from a source to 300 ms beside one: 16 detectors of 20 ms
#: keep the overhead near 10 %. The ceiling keeps the work lost with a dying
#: worker small and leaves the scheduler parts to balance.
MIN_CHUNK = 16
MAX_CHUNK = 512
#: Parts per worker thread aimed at, so that fast and slow parts even out.
PARTS_PER_THREAD = 4


def _distributed():
    try:
        import distributed
    except ImportError as e:  # pragma: no cover - only where Dask is absent
        raise ImportError("a Dask client needs dask.distributed (Debian: python3-distributed; "
                          "pip: distributed)") from e
    return distributed


def chunk_size_for(detectors, worker_threads):
    """The detectors per task for a map of ``detectors`` on ``worker_threads``
    worker threads: about PARTS_PER_THREAD parts per thread, from MIN_CHUNK to
    MAX_CHUNK detectors each."""
    wanted = math.ceil(detectors / max(1, worker_threads * PARTS_PER_THREAD))
    return max(MIN_CHUNK, min(MAX_CHUNK, wanted))


def _part_task(text, name, part, parts, threads):
    """Runs on a worker: part ``part`` of ``parts`` of the model in ``text``."""
    from .model import Model
    rates = Model.from_text(text, name)._part_rates(part, parts, threads)
    return part, [tuple(r) for r in rates], rates.unit, rates.tolerance, (
        rates.response, rates.response_description, rates.notes)


def _progress_bar(total, show):
    if not show:
        return None
    try:
        from tqdm import tqdm
    except ImportError:
        return _PlainProgress(total)
    return tqdm(total=total, unit="detector", desc="dose map", file=sys.stderr)


class _PlainProgress:
    """A one-line count on standard error, where tqdm is not installed."""

    def __init__(self, total):
        self.total, self.done = total, 0

    def update(self, n):
        self.done += n
        sys.stderr.write("\rdose map: %d of %d detectors" % (self.done, self.total))
        sys.stderr.flush()

    def close(self):
        sys.stderr.write("\n")


def dose_rates(model, client, chunk_size=None, threads=0, progress=None):
    """The rates of ``model`` computed on the workers of the Dask ``client``:
    a :class:`radphys.ModelDoseRates` in detector order, bit-identical to
    ``model.dose_rates()``.

    ``chunk_size``: detectors per task (None: :func:`chunk_size_for` the
    cluster's threads). ``threads``: host threads per task on a worker (0: 1;
    give the workers one thread each and let a process take a core).
    ``progress``: a progress bar on standard error (None: when it is a
    terminal). A model that cannot be read is refused here, before anything
    is sent; a task that fails raises its error here, and the other tasks are
    cancelled.
    """
    from .model import DetectorRate, ModelDoseRates
    from .shielded_dose import ShieldingError
    distributed = _distributed()
    total = model._detector_count()  # reads and checks the model here first
    if chunk_size is None:
        worker_threads = sum(client.nthreads().values())
        chunk_size = chunk_size_for(total, worker_threads)
    if isinstance(chunk_size, bool) or not isinstance(chunk_size, int) or chunk_size < 1:
        raise ShieldingError("chunk_size: a whole number of detectors from 1, not %r" % (chunk_size,))
    if isinstance(threads, bool) or not isinstance(threads, int) or not 0 <= threads <= 1024:
        raise ShieldingError("threads: a whole number from 0 to 1024, not %r" % (threads,))
    parts = min(total, math.ceil(total / chunk_size))
    text, name = model.to_json(), model._name
    import uuid
    from dask.base import tokenize
    # Keys of this call alone: a map asked for again is computed again, never
    # confused with the tasks of an earlier call being cancelled.
    token = tokenize(text, name, parts, threads, uuid.uuid4().hex)
    futures = [client.submit(_part_task, text, name, k, parts, threads or 1, pure=False,
                             key="radphys-dose-map-%s-%d" % (token, k)) for k in range(1, parts + 1)]
    bar = _progress_bar(total, sys.stderr.isatty() if progress is None else progress)
    results = {}
    try:
        for future in distributed.as_completed(futures):
            part, rates, unit, tolerance, response = future.result()
            results[part] = (rates, unit, tolerance, response)
            if bar is not None:
                bar.update(len(rates))
    except BaseException:
        client.cancel(futures)
        raise
    finally:
        if bar is not None:
            bar.close()
    rows = []
    for k in range(1, parts + 1):
        rows.extend(DetectorRate(*r) for r in results[k][0])
    if len(rows) != total:  # the parts cover every detector once
        raise ShieldingError("the parts returned %d rates for %d detectors" % (len(rows), total))
    _, unit, tolerance, (response, description, _) = results[1]
    # The notes of every part, each once and in the order first met: what
    # the sources leave out is the same in each part, a count of lines below
    # the response's data may differ.
    notes = []
    for k in range(1, parts + 1):
        notes.extend(n for n in results[k][3][2] if n not in notes)
    return ModelDoseRates(rows, unit, tolerance, model, response, description, notes)
