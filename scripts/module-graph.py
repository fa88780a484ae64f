#!/usr/bin/env python3
"""Writes the module diagram of docs/architecture.md from the sources.

The modules and their build order come from VU_ENGINE_MODULES in
core/CMakeLists.txt; an upward tie is an #include of a later module's header
found in a module's sources or public headers. The Graphviz source goes to
docs/images/modules.dot and, when `dot` is installed, the picture to
docs/images/modules.svg.

usage: scripts/module-graph.py
"""
import glob
import os
import re
import shutil
import subprocess
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
os.chdir(root)

cmake = open("core/CMakeLists.txt").read()
match = re.search(r"set\(VU_ENGINE_MODULES\s+([^)]*)\)", cmake)
if not match:
    sys.exit("VU_ENGINE_MODULES not found in core/CMakeLists.txt")
modules = match.group(1).split()
rank = {m: i for i, m in enumerate(modules)}

upward = {}
for module in modules:
    for path in sorted(glob.glob(f"core/dist/src/{module}/*") + glob.glob(f"core/dist/include/{module}/*")):
        with open(path, errors="ignore") as f:
            for line in f:
                m = re.match(r'\s*#\s*include\s*"([a-z]+)/', line)
                if m and m.group(1) in rank and rank[m.group(1)] > rank[module]:
                    upward.setdefault(module, set()).add(m.group(1))

lines = [
    "// The engine's modules in build order (solid, lowest first) and the ties",
    "// that run upward (dashed: a module that includes a later one's headers).",
    "// Made by scripts/module-graph.py; rendered with dot -Tsvg into modules.svg.",
    "digraph modules {",
    '  graph [rankdir=TB, nodesep=0.3, ranksep=0.6, fontname="DejaVu Sans", fontsize=11, labelloc=b,',
    '         label="solid: build order, lowest first; dashed: a module includes a later module\'s headers"];',
    '  node [shape=box, style="rounded,filled", fillcolor="#eef2f8", fontname="DejaVu Sans", fontsize=11];',
    '  edge [arrowsize=0.6];',
]
# The build order reads left to right in rows of six.
per_row = 6
rows = [modules[i:i + per_row] for i in range(0, len(modules), per_row)]
for row in rows:
    lines.append("  { rank=same; " + "; ".join(row) + "; }")
for upper, lower in zip(rows, rows[1:]):
    lines.append(f"  {upper[0]} -> {lower[0]} [style=invis, weight=100];")
for a, b in zip(modules, modules[1:]):
    same_row = rank[a] // per_row == rank[b] // per_row
    lines.append(f'  {a} -> {b} [color="#556070"' + (", weight=10" if same_row else ", constraint=false") + "];")
for module in modules:
    for target in sorted(upward.get(module, ()), key=rank.get):
        if rank[target] == rank[module] + 1:
            continue  # drawn by the build order already
        lines.append(f'  {module} -> {target} [style=dashed, color="#c05030", constraint=false];')
lines.append("}")

os.makedirs("docs/images", exist_ok=True)
with open("docs/images/modules.dot", "w") as f:
    f.write("\n".join(lines) + "\n")
dot = shutil.which("dot")
if dot:
    subprocess.run([dot, "-Tsvg", "docs/images/modules.dot", "-o", "docs/images/modules.svg"], check=True)
else:
    print("dot is not installed (apt-get install graphviz): only modules.dot was written", file=sys.stderr)
