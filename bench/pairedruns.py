"""Paired runs for the benchmark scripts: commands timed in turns, round
after round, so that a change in the machine's load hits them alike."""
import statistics
import time


def run_rounds(commands, rounds, unrecorded=1):
    """commands: name -> a function that runs the command once. Returns
    name -> the times (seconds) of the recorded rounds."""
    times = {name: [] for name in commands}
    for round in range(rounds + unrecorded):
        for name, run in commands.items():
            start = time.perf_counter()
            run()
            if round >= unrecorded:
                times[name].append(time.perf_counter() - start)
    return times


def print_times(times):
    rounds = len(next(iter(times.values())))
    width = max(len(name) for name in times) + 2
    print(f"{'command':{width}}{'fastest':>10}{'median':>10}   (ms, {rounds} rounds)")
    for name, xs in times.items():
        print(f"{name:{width}}{min(xs) * 1000:10.1f}{statistics.median(xs) * 1000:10.1f}")


def print_ratio(times, subject, base, target=None):
    """The ratio as the median of the per-round ratios and as the ratio of
    the fastest runs (the least disturbed, on a busy machine)."""
    paired = statistics.median(a / b for a, b in zip(times[subject], times[base]))
    fastest = min(times[subject]) / min(times[base])
    note = f"; target at most {target}" if target else ""
    print(f"{subject} / {base}: {paired:.2f} (median of paired ratios), "
          f"{fastest:.2f} (fastest runs){note}")
