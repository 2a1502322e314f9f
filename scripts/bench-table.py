#!/usr/bin/env python3
"""Reads Google Benchmark JSON on stdin and prints each figure beside its memory bound.

Figures find their bound, measured in the same run, in one of three ways:
- counters bound_us and ratio measured inside the same iterations (the label, when there is one,
  names the bound; memset otherwise);
- a benchmark named bound/<name> for the figure <name> (its label names the bound);
- for the display figures BM_<member>/<bpp>, the memcpy of the same frame BM_Memcpy_Frame/<bpp>.
"""
import json
import sys

text = sys.stdin.read()
if not text.strip():
    sys.exit(0)  # a program that ran no figure
data = json.loads(text)
rows = [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]
by_name = {b["name"]: b for b in rows}


def ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


for b in rows:
    name = b["name"]
    if name.startswith("bound/") or name.startswith("BM_Memcpy_Frame") or name.startswith("memset/"):
        continue
    if "bound_us" in b and "ratio" in b:
        label = b.get("label") or "memset"
        print(f"{name:52s} {ms(b):9.3f} ms/frame   {label:8s} {b['bound_us'] / 1000:8.3f} ms   ratio {b['ratio']:6.2f}")
        continue
    bound = by_name.get("bound/" + name)
    label = bound.get("label", "memcpy") if bound else "memcpy"
    if not bound and name.startswith("BM_") and "/" in name:
        bound = by_name.get("BM_Memcpy_Frame/" + name.split("/", 1)[1])
    if bound:
        print(f"{name:52s} {ms(b):9.3f} ms/frame   {label:8s} {ms(bound):8.3f} ms   ratio {ms(b) / ms(bound):6.2f}")
    else:
        print(f"{name:52s} {ms(b):9.3f} ms/frame")
