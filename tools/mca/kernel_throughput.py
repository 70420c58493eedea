#!/usr/bin/env python3
"""The kernel's three loops in a static throughput model (llvm-mca) of CPUs this machine may not
be: cycles per stereo frame of each loop, on each compiled path, per CPU model.

    tools/mca/kernel_throughput.py                          x86-64 models, and ARM64 ones when
                                                            the cross compiler is there
    tools/mca/kernel_throughput.py --cpus znver1 haswell    other x86-64 models

The loops carry markers in source/dsp/filterkernel.h (KV_MCA_REGIONS): pass 1's LFO (Width frames
an iteration), pass 1's coefficients (Width / 2 frames an iteration) and pass 2 (one frame an
iteration; of its two forms the one without the guard, which audio within the limits runs).
Each marked loop is taken as the compiler laid it out, from the label its backward branch goes
to until that branch, and given to llvm-mca, which repeats it with its loop-carried dependencies
but a warm cache and every branch predicted: the loop's own cost, without a block's set-up.
"""
import argparse
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
X86_CPUS = ["znver1", "haswell", "skylake-avx512", "znver3"]
ARM_CPUS = ["cortex-a72", "cortex-a55"]
AVX512_CPUS = re.compile(r"avx512|sapphirerapids|icelake|cascadelake|cooperlake|tigerlake|znver4")
# path label, entry point (the 32-bit one), doubles in pass 1's vectors
X86_PATHS = [("baseline", "runBaseline", 2), ("AVX2/FMA", "runAvx2", 4), ("AVX-512", "runAvx512", 8)]
FRAMES_PER_ITERATION = {"lfo": lambda width: width, "coefficients": lambda width: width // 2,
                        "frames": lambda width: 1}
MARKER = re.compile(r"#\s*LLVM-MCA-(BEGIN|END)\s+(\w+)")
LABEL = re.compile(r"^(\.L\w+):")
X86_BRANCH = re.compile(r"^\s+j\w+\s+(\.L\w+)\s*$")
ARM_BRANCH = re.compile(r"^\s+(?:b\.?(?:eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le)?|cbn?z|tbn?z)"
                        r"\s+(?:[^,]+,\s*)*(\.L\w+)\s*$")


def assemble(compiler):
    output = tempfile.NamedTemporaryFile(suffix=".s", delete=False).name
    subprocess.run([compiler, "-std=c++17", "-O2", "-Wno-psabi", "-DKV_MCA_REGIONS",
                    "-I", str(ROOT / "source"), "-S", str(ROOT / "source/dsp/filterengine.cpp"),
                    "-o", output], check=True)
    return Path(output).read_text().splitlines()


def function_lines(lines, entry):
    pattern = re.compile(r"^_ZN9Steinberg3Vst12_GLOBAL__N_1\d+" + entry + r"IfE\w*:$")
    start = next(i for i, line in enumerate(lines) if pattern.match(line))
    end = next(i for i in range(start, len(lines)) if lines[i].startswith("\t.size"))
    return lines[start:end]


def loops(lines, branch):
    """(region name, loop lines) for every marker: the innermost loop around it."""
    labels = {}
    for i, line in enumerate(lines):
        match = LABEL.match(line)
        if match:
            labels[match.group(1)] = i
    found = []
    for i, line in enumerate(lines):
        marker = MARKER.search(line)
        if not marker or marker.group(1) != "BEGIN":
            continue
        best = None
        for j in range(i + 1, len(lines)):
            jump = branch.match(lines[j])
            if jump and labels.get(jump.group(1), len(lines)) < i:
                start = labels[jump.group(1)]
                if best is None or j - start < best[1] - best[0]:
                    best = (start, j)
        if best:
            body = [l for l in lines[best[0]:best[1] + 1] if not MARKER.search(l)]
            found.append((marker.group(2), body))
    return found


def cycles_per_iteration(body, triple, cpu):
    with tempfile.NamedTemporaryFile("w", suffix=".s") as source:
        source.write("\n".join(body) + "\n")
        source.flush()
        result = subprocess.run(["llvm-mca", f"-mtriple={triple}", f"-mcpu={cpu}",
                                 "-iterations=200", source.name],
                                capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(result.stderr.strip().splitlines()[0])
    cycles = int(re.search(r"^Total Cycles:\s+(\d+)", result.stdout, re.M).group(1))
    iterations = int(re.search(r"^Iterations:\s+(\d+)", result.stdout, re.M).group(1))
    return cycles / iterations


def per_frame(function, branch, triple, cpu, width):
    costs = {}
    for name, body in loops(function, branch):
        if name not in FRAMES_PER_ITERATION:
            continue
        frames = FRAMES_PER_ITERATION[name](width)
        cost = cycles_per_iteration(body, triple, cpu) / frames
        costs[name] = min(cost, costs.get(name, cost))  # pass 2: the shorter of its two forms
    return costs


MISSING = []


def row(cpu, label, costs):
    names = ("lfo", "coefficients", "frames")
    MISSING.extend(f"{label} {name}" for name in names if not costs.get(name, 0) > 0)
    parts = [costs.get(name, float("nan")) for name in names]
    print(f"| {cpu} | {label} | " + " | ".join(f"{c:.1f}" for c in parts) +
          f" | {sum(parts):.1f} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cpus", nargs="+", default=X86_CPUS)
    parser.add_argument("--arm-cpus", nargs="+", default=ARM_CPUS)
    args = parser.parse_args()
    if not shutil.which("llvm-mca"):
        sys.exit("llvm-mca is missing (Debian's llvm package)")

    print("| CPU model | path | pass 1 LFO | pass 1 coefficients | pass 2 | cycles per frame |")
    print("|---|---|---|---|---|---|")
    x86 = assemble("g++")
    for label, entry, width in X86_PATHS:
        function = function_lines(x86, entry)
        for cpu in args.cpus:
            if width == 8 and not AVX512_CPUS.search(cpu):
                continue  # no AVX-512 on that model
            row(cpu, label, per_frame(function, X86_BRANCH, "x86_64", cpu, width))
    if shutil.which("aarch64-linux-gnu-g++"):
        function = function_lines(assemble("aarch64-linux-gnu-g++"), "runBaseline")
        for cpu in args.arm_cpus:
            row(cpu, "NEON", per_frame(function, ARM_BRANCH, "aarch64", cpu, 2))
    if MISSING:
        # A marker outside its loop, or a loop the compiler laid out another way.
        sys.exit("no marked loop found for: " + ", ".join(sorted(set(MISSING))))


if __name__ == "__main__":
    main()
