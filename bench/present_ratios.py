#!/usr/bin/env python3
"""The desktop figures of one bench_sdl_present run (its --benchmark_out JSON), side by side with
their plain peers: the game's present against SDL's software present of one texture, blocky and
smooth; a window animation's frame converting only the changed rows against the whole picture;
and the page conversion against a copy and a pair-table lookup of the same picture."""
import json
import statistics
import sys


def times(path):
    runs = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") == "aggregate" or "error_occurred" in b:
            continue
        name = b.get("run_name", b["name"])
        runs.setdefault(name, []).append(b["cpu_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]])
    return {name: statistics.median(v) for name, v in runs.items()}


def main():
    t = times(sys.argv[1])
    rows = []
    for size in ("640/480", "1280/960"):
        game = t.get(f"BM_GamePresent/{size}/process_time/real_time")
        blocky = t.get(f"BM_PlainPresent/{size}/0/0/process_time/real_time")
        smooth = t.get(f"BM_PlainPresent/{size}/0/1/process_time/real_time")
        if game and blocky and smooth:
            rows.append((f"desktop frame CPU, {size.replace('/', ' x ')}", f"{game:.3f} ms",
                         f"blocky {blocky:.3f} / smooth {smooth:.3f} ms",
                         f"{game / blocky:.2f} / {game / smooth:.2f}"))
    for size in ("640/480", "1280/960"):
        changed = t.get(f"BM_AnimationFrame/{size}/1/process_time/real_time")
        whole = t.get(f"BM_AnimationFrame/{size}/0/process_time/real_time")
        blocky = t.get(f"BM_PlainPresent/{size}/0/0/process_time/real_time")
        if changed and whole and blocky:
            rows.append((f"animation frame CPU (100 page rows changed), {size.replace('/', ' x ')}",
                         f"changed rows {changed:.3f} / whole {whole:.3f} ms",
                         f"blocky {blocky:.3f} ms",
                         f"{changed / whole:.2f} of whole; {changed / blocky:.2f} / {whole / blocky:.2f}"))
    ours, copy, pairs = (t.get(f"BM_{n}") for n in ("RenderVisiblePage", "CopyPagePixels", "PairTablePage"))
    if ours and copy and pairs:
        rows.append(("page-to-pixels conversion (640 x 350)", f"{ours * 1000:.1f} us",
                     f"memcpy {copy * 1000:.1f} / pair table {pairs * 1000:.1f} us",
                     f"{ours / copy:.2f} / {ours / pairs:.2f}"))
    print("| figure | fishery | the same work done plainly | ratio |")
    print("|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")


main()
