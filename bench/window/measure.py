#!/usr/bin/env python3
"""measure.py -- what the window costs without a GPU, side by side.

Runs each given t_nebula build in turn on its own virtual X server (Xvfb,
so rendering is in software), with the sound going to SDL's dummy device,
and reports for each:

  first frame   time from starting the program to the return of its
                first present (from present_probe.so, LD_PRELOADed)
  CPU           the whole process's user + system time (all threads)
                over the measuring time, as a share of one core
  presents      how many, and the spread of the intervals between them

then the ratios of every build to the first. Usage:

  bench/window/measure.py [--seconds 60] [--runs 3] BUILD_A/t_nebula [BUILD_B/t_nebula ...]

The data files are taken from the folder of the first program's build
(its data/ folder), or from --data DIR.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def build_probe(tmp):
    probe = os.path.join(tmp, "present_probe.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", os.path.join(HERE, "present_probe.c"), "-o", probe, "-ldl"],
                   check=True)
    return probe


def start_xvfb(tmp):
    for n in range(150, 250):
        if os.path.exists(f"/tmp/.X11-unix/X{n}") or os.path.exists(f"/tmp/.X{n}-lock"):
            continue
        proc = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                return proc, f":{n}"
            if proc.poll() is not None:
                break
            time.sleep(0.05)
        proc.kill()
        proc.wait()
    sys.exit("measure: no Xvfb display could be started")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_once(program, data, probe, seconds, extra, tmp):
    xvfb, display = start_xvfb(tmp)
    stamps = os.path.join(tmp, "presents.txt")
    if os.path.exists(stamps):
        os.remove(stamps)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", LD_PRELOAD=probe, PRESENT_PROBE_FILE=stamps)
    for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"):
        env.pop(name, None)
    try:
        start = time.monotonic_ns()
        proc = subprocess.Popen([os.path.abspath(program)] + extra, cwd=data, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # CPU is counted from two seconds in, so start-up is measured apart.
        time.sleep(2)
        cpu0, t0 = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(seconds)
        cpu1, t1 = cpu_seconds(proc.pid), time.monotonic()
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    finally:
        xvfb.terminate()
        xvfb.wait()
    with open(stamps) as f:
        times = [int(line) for line in f if line.strip()]
    first_ms = (times[0] - start) / 1e6 if times else float("nan")
    window = [t for t in times if t0 * 1e9 <= t <= t1 * 1e9]
    intervals = [(b - a) / 1e6 for a, b in zip(window, window[1:])]
    return {"first_ms": first_ms, "cpu": (cpu1 - cpu0) / (t1 - t0), "presents": len(window) / (t1 - t0),
            "intervals": intervals}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--data")
    parser.add_argument("--args", default="", help="words passed to each program, e.g. '--vsync off'")
    parser.add_argument("programs", nargs="+")
    a = parser.parse_args()
    data = a.data or os.path.join(os.path.dirname(os.path.abspath(a.programs[0])), "data")
    with tempfile.TemporaryDirectory() as tmp:
        probe = build_probe(tmp)
        results = []
        for program in a.programs:
            runs = []
            for _ in range(a.runs):
                runs.append(run_once(program, data, probe, a.seconds, a.args.split(), tmp))
            first = statistics.median(r["first_ms"] for r in runs)
            cpu = statistics.median(r["cpu"] for r in runs)
            rate = statistics.median(r["presents"] for r in runs)
            iv = sorted(i for r in runs for i in r["intervals"])
            results.append((program, first, cpu, rate, iv))
            p = lambda q: iv[min(len(iv) - 1, int(q * len(iv)))] if iv else float("nan")
            print(f"{program}\n  first frame {first:7.1f} ms   CPU {100 * cpu:6.1f} % of a core   "
                  f"presents {rate:5.1f}/s   interval ms: median {p(0.5):.2f}  p1 {p(0.01):.2f}  "
                  f"p99 {p(0.99):.2f}  sd {statistics.pstdev(iv) if iv else float('nan'):.2f}")
        base = results[0]
        for program, first, cpu, _, _ in results[1:]:
            print(f"{program} / {base[0]}: first frame x{first / base[1]:.3f}, CPU x{cpu / base[2]:.3f}")


if __name__ == "__main__":
    main()
