#!/usr/bin/env python3
"""Reads Google Benchmark JSON on stdin and prints each figure beside its memory bound.

A figure named X has its bound in a benchmark named bound/X (memset or memcpy of the same bytes,
measured in the same run); the bound's own label says which it is.
"""
import json
import sys

data = json.load(sys.stdin)
rows = {b["name"]: b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"}


def ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


for name, b in rows.items():
    if name.startswith("bound/"):
        continue
    bound = rows.get("bound/" + name)
    if bound:
        label = bound.get("label", "memory bound")
        print(f"{name:48s} {ms(b):9.3f} ms/frame   {label:10s} {ms(bound):8.3f} ms   ratio {ms(b) / ms(bound):6.2f}")
    else:
        print(f"{name:48s} {ms(b):9.3f} ms/frame")
