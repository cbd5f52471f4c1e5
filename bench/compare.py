#!/usr/bin/env python3
"""Runs the same circuits through tevosim and through ngspice, an independent simulator, and prints
the time ratio tevosim / ngspice for every circuit and size.

Both netlists of a case are generated here from one description, so they hold the same circuit and
ask for the same analysis and the same number of points. Each run is a whole process that writes
its results to a file (tevosim -o, ngspice -r), pinned to one core with one BLAS and OpenMP thread.
The two programs run in pairs, alternating which goes first; the ratio printed is the median over
the pairs. A run that fails stops the comparison. The ladders run at 10 to 10,000 nodes and the
grids at 110 to 10,100 unknowns; the 1,000- and 10,000-node ladders with fewer points (see cases).

usage: compare.py --tevosim PATH [--ngspice PATH] [--runs N] [--cpu N] [--only WORD]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


class Case:
    """One circuit of one size: its two netlists and what the table says about it."""

    def __init__(self, analysis, circuit, size, tevo, spice):
        self.analysis, self.circuit, self.size = analysis, circuit, size
        self.tevo, self.spice = tevo, spice


def rc_ladder(nodes, points=10001):
    """Transient: a 1 V, 10 kHz sine at n1, a 1 kOhm series resistor from every node to the next
    and a 1 nF capacitor from every node to ground; output points 0.1 us apart (10,001 of them:
    1 ms), closer than either program's own steps, so that both step from point to point."""
    stop = (points - 1) * 0.1
    tevo = ['Vac:V1 n1 gnd U="1" f="10 kHz"']
    spice = ['* RC ladder', 'V1 n1 0 SIN(0 1 10k)']
    for i in range(1, nodes + 1):
        if i < nodes:
            tevo.append(f'R:R{i} n{i} n{i + 1} R="1k"')
            spice.append(f'R{i} n{i} n{i + 1} 1k')
        tevo.append(f'C:C{i} n{i} gnd C="1n"')
        spice.append(f'C{i} n{i} 0 1n')
    tevo.append(f'.TR:TR1 Type="lin" Start="0" Stop="{stop:g} us" Points="{points}"')
    spice += [f'.tran 0.1u {stop:g}u', '.end']
    return Case('transient', f'RC ladder, {points:,} output points', f'{nodes:,} nodes', tevo,
                spice)


def rlc_ladder(nodes, points=10001):
    """AC: a 1 V source at n1, a 1 uH inductor from every node to the next, 1 nF and 1 kOhm from
    every node to ground; linear points from 1 kHz to 100 MHz."""
    tevo = ['Vac:V1 n1 gnd U="1" f="1 kHz"']
    spice = ['* RLC ladder', 'V1 n1 0 AC 1']
    for i in range(1, nodes + 1):
        if i < nodes:
            tevo.append(f'L:L{i} n{i} n{i + 1} L="1u"')
            spice.append(f'L{i} n{i} n{i + 1} 1u')
        tevo.append(f'C:C{i} n{i} gnd C="1n"')
        tevo.append(f'R:R{i} n{i} gnd R="1k"')
        spice.append(f'C{i} n{i} 0 1n')
        spice.append(f'R{i} n{i} 0 1k')
    tevo.append(f'.AC:AC1 Type="lin" Start="1 kHz" Stop="100 MHz" Points="{points}"')
    spice += [f'.ac lin {points} 1k 100meg', '.end']
    return Case('AC', f'RLC ladder, {points:,} points', f'{nodes:,} nodes', tevo, spice)


def resistor_grid(rows):
    """DC: a grid of rows x (rows + 1) nodes, 1 kOhm between neighbours, 100 kOhm from every node
    to ground, 1 mA into one corner; every node is an unknown."""
    cols = rows + 1
    tevo = ['Idc:I1 g0_0 gnd I="1 mA"']
    spice = ['* resistor grid', 'I1 0 g0_0 1m']
    k = 0
    for r in range(rows):
        for c in range(cols):
            here = f'g{r}_{c}'
            for there in ([f'g{r}_{c + 1}'] if c + 1 < cols else []) + \
                         ([f'g{r + 1}_{c}'] if r + 1 < rows else []):
                k += 1
                tevo.append(f'R:R{k} {here} {there} R="1k"')
                spice.append(f'R{k} {here} {there} 1k')
            k += 1
            tevo.append(f'R:R{k} {here} gnd R="100k"')
            spice.append(f'R{k} {here} 0 100k')
    tevo.append('.DC:DC1')
    spice += ['.op', '.end']
    return Case('DC', 'resistor grid', f'{rows * cols:,} unknowns', tevo, spice)


def lc_ladder(sections):
    """S-parameters: 50 Ohm ports at both ends of sections of a 1 nH series inductor and a 0.4 pF
    shunt capacitor; 1,000 linear points from 1 MHz to 10 GHz."""
    tevo = ['Pac:P1 n0 gnd Num="1" Z="50" f="1 GHz"']
    spice = ['* LC ladder', 'V1 n0 0 dc 0 ac 1 portnum 1 z0 50']
    for i in range(sections):
        tevo.append(f'L:L{i} n{i} n{i + 1} L="1n"')
        tevo.append(f'C:C{i} n{i + 1} gnd C="0.4p"')
        spice.append(f'L{i} n{i} n{i + 1} 1n')
        spice.append(f'C{i} n{i + 1} 0 0.4p')
    tevo.append(f'Pac:P2 n{sections} gnd Num="2" Z="50" f="1 GHz"')
    spice.append(f'V2 n{sections} 0 dc 0 ac 0 portnum 2 z0 50')
    tevo.append('.SP:SP1 Type="lin" Start="1 MHz" Stop="10 GHz" Points="1000"')
    spice += ['.sp lin 1000 1meg 10g', '.end']
    return Case('S-parameters', 'LC ladder, 1,000 points', f'{sections} nodes', tevo, spice)


def lc_ladder_ac(sections):
    """The LC ladder of lc_ladder as the AC analysis of ngspice sees it when it has no S-parameter
    analysis: a 1 V source behind 50 Ohm at one end, 50 Ohm at the other."""
    case = lc_ladder(sections)
    spice = ['* LC ladder (AC)', 'V1 s 0 AC 1', 'RS s n0 50']
    spice += [line for line in case.spice[2:] if line[0] in 'LC']
    spice += [f'RL n{sections} 0 50', '.ac lin 1000 1meg 10g', '.end']
    case.spice = spice
    case.circuit += ' (ngspice: AC)'
    return case


# The large ladders have fewer points, so that every size writes about as many values as the
# 300-node one: results are written whole (the text of 10,000 nodes at 10,001 points would be
# gigabytes). A transient has at least 201 points: tevosim's largest step is a 200th of the span,
# and with fewer points the two programs would not step alike.
def cases(spice_has_sp):
    for n, points in ((10, 10001), (100, 10001), (300, 10001), (1000, 1001), (10000, 201)):
        yield rc_ladder(n, points)
    for n, points in ((10, 10001), (100, 10001), (300, 10001), (1000, 1001), (10000, 101)):
        yield rlc_ladder(n, points)
    for rows in (10, 30, 50, 100):
        yield resistor_grid(rows)
    for n in (10, 100, 300):
        yield lc_ladder(n) if spice_has_sp else lc_ladder_ac(n)


def timed(command, cpu, env):
    """Wall time of one whole run of command on one core; stops the comparison on a failure."""
    start = time.perf_counter()
    done = subprocess.run(['taskset', '-c', str(cpu)] + command, env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f'compare: {" ".join(command)} failed ({done.returncode}):\n'
                 + done.stderr.decode(errors='replace')[-2000:])
    return elapsed


def supports_sp(ngspice, folder, env):
    """Whether this ngspice has the S-parameter analysis."""
    probe = lc_ladder(1)
    path = os.path.join(folder, 'probe.cir')
    with open(path, 'w') as f:
        f.write('\n'.join(probe.spice) + '\n')
    done = subprocess.run([ngspice, '-b', '-r', os.path.join(folder, 'probe.raw'), path], env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    text = done.stdout.decode(errors='replace').lower()
    return done.returncode == 0 and 'error' not in text and 'unknown' not in text


def compare(args):
    env = dict(os.environ, OPENBLAS_NUM_THREADS='1', OMP_NUM_THREADS='1')
    folder = tempfile.mkdtemp(prefix='tevo-compare-')
    try:
        has_sp = supports_sp(args.ngspice, folder, env)
        if not has_sp:
            print('ngspice has no S-parameter analysis: the LC ladders are compared with its AC '
                  'analysis of the same ladder between 50 Ohm terminations.\n')
        print(f'{args.runs} paired runs per case on CPU {args.cpu}; times are medians in seconds,'
              ' the ratio the median of the pairs\' ratios (above 1: tevosim is slower).\n')
        head = (f'{"analysis":13} {"circuit":40} {"size":15} {"tevosim":>9} {"ngspice":>9}'
                f' {"ratio":>8}')
        print(head)
        print('-' * len(head))
        for case in cases(has_sp):
            if args.only and args.only.lower() not in (case.analysis + ' ' + case.circuit).lower():
                continue
            net = os.path.join(folder, 'case.net')
            cir = os.path.join(folder, 'case.cir')
            with open(net, 'w') as f:
                f.write('\n'.join(case.tevo) + '\n')
            with open(cir, 'w') as f:
                f.write('\n'.join(case.spice) + '\n')
            tevo_cmd = [args.tevosim, net, '-o', os.path.join(folder, 'case.dat')]
            spice_cmd = [args.ngspice, '-b', '-r', os.path.join(folder, 'case.raw'), cir]
            tevo_times, spice_times, ratios = [], [], []
            for run in range(args.runs):
                if run % 2 == 0:
                    t = timed(tevo_cmd, args.cpu, env)
                    s = timed(spice_cmd, args.cpu, env)
                else:
                    s = timed(spice_cmd, args.cpu, env)
                    t = timed(tevo_cmd, args.cpu, env)
                tevo_times.append(t)
                spice_times.append(s)
                ratios.append(t / s)
            print(f'{case.analysis:13} {case.circuit:40} {case.size:15} '
                  f'{statistics.median(tevo_times):9.3f} {statistics.median(spice_times):9.3f} '
                  f'{statistics.median(ratios):7.2f}x', flush=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    p.add_argument('--tevosim', required=True, help='the tevosim program')
    p.add_argument('--ngspice', default=shutil.which('ngspice') or 'ngspice',
                   help='the ngspice program')
    p.add_argument('--runs', type=int, default=5, help='paired runs per case (default 5)')
    p.add_argument('--cpu', type=int, default=1, help='the core both programs run on')
    p.add_argument('--only', default='', help='only the cases whose analysis or circuit has WORD')
    args = p.parse_args()
    if args.runs < 1:
        p.error('--runs must be at least 1')
    for prog in (args.tevosim, args.ngspice):
        if not shutil.which(prog):
            sys.exit(f'compare: {prog} not found')
    compare(args)


if __name__ == '__main__':
    main()
