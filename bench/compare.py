#!/usr/bin/env python3
"""Runs the same circuits through tevosim and through ngspice, an independent simulator, and prints
the time ratio tevosim / ngspice for every circuit and size.

Both netlists of a case are generated here from one description, so they hold the same circuit and
ask for the same analysis and the same number of points. Each run is a whole process that writes
its results to a file (tevosim -o, ngspice -r), pinned to one core with one BLAS and OpenMP thread.
The two programs run in pairs, alternating which goes first; the ratio printed is the median over
the pairs. A run of a linear circuit that fails stops the comparison. The ladders run at 10 to
10,000 nodes and the grids at 110 to 10,100 unknowns; the 1,000- and 10,000-node ladders with fewer
points (see cases).

The device circuits (compare_devices.py: a 100-stage BJT amplifier chain, rings of 101 and 501 CMOS
inverters, rings of 51 BSIM3v3.4, of 51 BSIM4v3.0 (against ngspice's BSIM4 4.5) and of 51 EKV 2.6
inverters (the latter against ngspice's BSIM3), a 50-stage chain of HICUM level 0 transistors
(against ngspice's HICUM level 2) and 100-stage chains of HICUM level 2 v2.1 to v2.31n transistors
(the BSIM4 ring and the HICUM chains but v2.31n for the cost per device evaluation only), a
30-stage chain of HICUM level 2 v2.31n transistors with a designer's capacitances, transit time and
series resistances (checked within 20 mV; its 100 stages with --large), 100 diode bridges, a 1,000-point diode sweep, 10,000 BJTs at their operating point and the 101-inverter ring
at matched accuracy; then chains and rings of compact-model devices at 10 and 100 stages: the
operating points of BSIM3 inverters side by side (inputs at 0 V), of a BSIM3 inverter chain, of
BSIM3 rings (held by the kick current of the rings' transients, and one of 11 inverters at its
balanced point), the transients of those rings, the operating point of a BSIM4 inverter chain, a
10-stage HICUM v2.31n chain beside the 100-stage one and the operating point of a 10-stage HICUM
v2.31n current-mode logic chain) have a table of their own: beside the times each program's steps,
rejected steps, Newton iterations, time per iteration and peak memory, and whether the two
programs' answers agree (node values at chosen times or sweep points, every node of the chains'
and rings' operating points within 1 mV, crossing times of the rings). Each pair of a transient
also runs tevosim on the same netlist with the transient stopped after its first steps: the
difference of the two runs is the transient's own time, which the line "own" sets per iteration
against ngspice's load of its transient (neither counting its operating point or set-up). A run
of a device circuit that fails, or takes longer than --timeout, is reported in the table with
what the program said, and the next case runs. The script ends with a failure when answers
differ or a run failed, and names those cases. The 100-stage chains and the 10,000 BJTs run at
most 3 pairs and the 501-inverter ring one pair (about 45 s per program).

--large adds the BSIM3 and BSIM4 chains and rings of 1,000 stages (1,001 in the rings), at most
one pair each: a tevosim run of one took from 10 s to 2 minutes when they were written, ngspice's
from a second to a minute (the ring's transient); the designer's HICUM chain of 100 stages, one
pair (tevosim about 50 s, ngspice 5 s); and the operating points of 10,000 BSIM3
inverters side by side and of 10,000 HICUM level 2 stages, whose peak memory tells the cost of an
instance. The logic chain stays at 10 stages: ngspice
needs Gmin stepping for it from a zero start, and does not get the operating point of 100 stages
within 20 minutes.

Duration, on one core of the machine it was written on: at the default 5 runs about 1.5 minutes
for the linear table and 3 minutes for the device table (1.5 of them the 501-inverter ring, half
a minute the 101-inverter BSIM3 ring); at --runs 1 about 20 s and 1.5 minutes; --large adds about
7 minutes at any --runs. The circuits whose sources have edges (compare_edges.py: a square wave
into an RC for 200 periods, a boost converter, a MOSFET sample-and-hold, a 50 MHz clock into an
RC for a millisecond and a 20 ns pulse into an RC) have a third table in the device table's
columns; the clock takes some 25 s a run, one pair. --cases devices (or linear, edges) runs one
table alone; --only WORD the cases whose analysis, circuit or size holds WORD.

usage: compare.py --tevosim PATH [--ngspice PATH] [--runs N] [--cpu N] [--only WORD]
                  [--cases all|linear|devices|edges] [--large] [--timeout SECONDS]
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# No byte-code cache of the module beside it in the source tree.
sys.dont_write_bytecode = True
import compare_devices as devices  # noqa: E402
import compare_edges as edges  # noqa: E402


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


class RunFailed(Exception):
    """A run of a device circuit that failed, with what it said."""

    def __init__(self, message):
        super().__init__(message)
        self.message = message


def measured(command, cpu, env, log, timeout=None):
    """Wall time and peak resident memory (kB, None when GNU time is missing) of one whole run of
    command on one core, and what it printed (kept in the file log); raises RunFailed when the
    run fails or takes longer than timeout seconds. The program is started by GNU time: a child
    of this script would count this script's own memory from before its exec as its peak. The
    run is a process group of its own, so that a timeout ends the program under GNU time too."""
    memory = log + '.rss'
    gnu_time = shutil.which('time')
    wrap = [gnu_time, '-f', '%M', '-o', memory] if gnu_time else []
    # a timer ends an overlong run: a wait with a timeout polls, which would round the times
    with open(log, 'wb') as out:
        start = time.perf_counter()
        run = subprocess.Popen(['taskset', '-c', str(cpu)] + wrap + command, env=env, stdout=out,
                               stderr=subprocess.STDOUT, start_new_session=True)
        stopped = threading.Event()

        def stop():
            stopped.set()
            try:
                os.killpg(run.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        timer = threading.Timer(timeout, stop) if timeout else None
        if timer:
            timer.start()
        code = run.wait()
        elapsed = time.perf_counter() - start
        if timer:
            timer.cancel()
            timer.join()
    if stopped.is_set():
        raise RunFailed(f'no result after {timeout:g} s (stopped)')
    with open(log, errors='replace') as f:
        text = f.read()
    if code != 0:
        raise RunFailed(f'failed after {elapsed:.2f} s ({exit_text(code)}): ' + last_words(text))
    peak = None
    if gnu_time:
        with open(memory) as f:
            peak = int(f.read().split()[-1])
    return elapsed, peak, text


def exit_text(code):
    if code < 0:
        return f'signal {signal.Signals(-code).name}'
    # GNU time reports a program that a signal ended as an exit code of 128 and the signal
    if code > 128 and code - 128 in signal.valid_signals():
        return f'exit code {code}, signal {signal.Signals(code - 128).name}'
    return f'exit code {code}'


def last_words(text):
    """What a failed run said last: its error lines, or else its last lines, as one line of at
    most 300 characters."""
    lines = [line.strip() for line in text.splitlines() if line.strip()
             and not line.startswith('Command exited with non-zero status')]
    errors = [line for line in lines if 'error' in line.lower() or 'fatal' in line.lower()]
    kept = (errors or lines)[-3:]
    said = ' / '.join(dict.fromkeys(kept)) or 'no message'
    return said if len(said) <= 300 else said[:297] + '...'


def write_case(folder, case):
    net = os.path.join(folder, 'case.net')
    cir = os.path.join(folder, 'case.cir')
    with open(net, 'w') as f:
        f.write('\n'.join(case.tevo) + '\n')
    with open(cir, 'w') as f:
        f.write('\n'.join(case.spice) + '\n')
    return net, cir


def selected(args, case):
    return not args.only or args.only.lower() in ', '.join(
        (case.analysis, case.circuit, case.size)).lower()


def compare_linear(args, folder, env):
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
        if not selected(args, case):
            continue
        net, cir = write_case(folder, case)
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


def count_columns(counts, seconds):
    """Steps, rejected steps, Newton iterations and the time per iteration in microseconds."""
    if not counts:
        return f'{"-":>9} {"-":>8} {"-":>10} {"-":>10}'
    steps, rejected, newton = counts
    per = f'{seconds / newton * 1e6:10.1f}' if newton else f'{"-":>10}'
    return f'{steps:9,} {rejected:8,} {newton:10,} {per}'


def per_newton(seconds, counts):
    return seconds / counts[2] * 1e6 if seconds is not None and counts and counts[2] else None


def peak_column(kept):
    peaks = [r[1] for r in kept if r[1] is not None]
    return f'{max(peaks) / 1024:8.1f}' if peaks else f'{"-":>8}'


def compare_devices(args, folder, env):
    """The device-heavy circuits: besides the times, each program's steps and Newton iterations
    (its own counts, see compare_devices.py), the time per iteration (the median run time over
    the iterations, so it holds reading and writing too), the peak resident memory of the
    process, and whether the two programs' answers agree. Returns the cases whose answers differ
    and those in which a run failed."""
    print(f'Device circuits: up to {args.runs} paired runs per case on CPU {args.cpu}; times are '
          'medians in seconds, the ratio the median of the pairs\' ratios; us/Newton is the '
          'median time over the Newton iterations, peak MB the largest resident size; load is '
          'ngspice\'s device load time over its iterations (its own accounting: of a transient, '
          'the transient\'s own), and beside tevosim its whole us/Newton over that; for a '
          'transient, own is tevosim\'s time of the transient alone over its iterations (the '
          'run less a run of the same netlist whose transient stops after its first steps, over '
          'the iterations between the two: as neither side\'s load counts its operating point '
          'or set-up) over ngspice\'s load; per Newton is the ratio of the two programs\' '
          'times per Newton iteration, the median of the pairs\' ratios.')
    if not shutil.which('time'):
        print('GNU time (/usr/bin/time) is missing: no peak memory.')
    print()
    return device_table(args, folder, env, devices.cases(args.large))


def compare_edges(args, folder, env):
    """The circuits whose sources have edges (compare_edges.py), in the columns of the device
    table: how many steps their edges cost and how many of them are rejected."""
    print('Circuits with edges: the columns of the device table; the answers of the pulse '
          'against its closed form.\n')
    return device_table(args, folder, env, edges.cases())


def device_table(args, folder, env, table):
    """Runs the selected cases of table under the device table's head. Returns the cases whose
    answers differ and those in which a run failed."""
    head = (f'{"analysis":10} {"circuit":34} {"size":15} {"program":8} {"time":>8} {"ratio":>7}'
            f' {"steps":>9} {"rejected":>8} {"Newton":>10} {"us/Newton":>10} {"load":>8}'
            f' {"peak MB":>8}  answers')
    print(head)
    print('-' * (len(head) + 40))
    differ, failed = [], []
    for case in table:
        if not selected(args, case):
            continue
        outcome = device_case(args, folder, env, case)
        if outcome == 'failed':
            failed.append(case)
        elif outcome == 'differ':
            differ.append(case)
    return differ, failed


def device_row(case, label, kept, counts, ratio, load, tail):
    """One program's line of a device case; kept its runs (empty: it failed)."""
    first = label == 'tevosim'
    start = (f'{case.analysis if first else "":10} {case.circuit if first else "":34} '
             f'{case.size if first else "":15} {label:8}')
    if not kept:
        return f'{start} {"FAILED":>8}'
    seconds = statistics.median(r[0] for r in kept)
    return (f'{start} {seconds:8.3f} {ratio if first else "":>7} {count_columns(counts, seconds)} '
            f'{load:>8} {peak_column(kept)}  {tail}').rstrip()


def device_case(args, folder, env, case):
    """Runs one device case and prints its lines: 'agree', 'differ' or 'failed' (a run of either
    program failed: what it said is printed, and the other program's time when it ran)."""
    net, cir = write_case(folder, case)
    dat, raw = os.path.join(folder, 'case.dat'), os.path.join(folder, 'case.raw')
    log = os.path.join(folder, 'case.log')
    # no result of an earlier case may stand in for one that a run did not write
    for path in (dat, raw):
        if os.path.exists(path):
            os.remove(path)
    tevo_cmd = [args.tevosim, net, '-o', dat]
    spice_cmd = [args.ngspice, '-b', '-r', raw, cir]
    head_cmd = None
    if case.stop:
        head_net = os.path.join(folder, 'head.net')
        with open(head_net, 'w') as f:
            f.write('\n'.join(devices.head(case.tevo, case.stop)) + '\n')
        head_cmd = [args.tevosim, head_net, '-o', os.path.join(folder, 'head.dat')]
    runs = min(args.runs, case.runs or args.runs)
    kept = {'tevosim': [], 'ngspice': []}
    head_runs, ratios, failures, notes = [], [], {}, []
    for run in range(runs):
        order = [('tevosim', tevo_cmd), ('ngspice', spice_cmd)]
        for label, command in order if run % 2 == 0 else reversed(order):
            try:
                kept[label].append(measured(command, args.cpu, env, log, args.timeout))
            except RunFailed as failure:
                failures[label] = failure.message
        if failures:
            break
        ratios.append(kept['tevosim'][-1][0] / kept['ngspice'][-1][0])
        if head_cmd:
            try:
                head_runs.append(measured(head_cmd, args.cpu, env, log + '.head', args.timeout))
            except RunFailed as failure:
                notes.append(f'the head run (no "own" line) {failure.message}')
                head_cmd, head_runs = None, []
    tevo_runs, spice_runs = kept['tevosim'], kept['ngspice']
    tevo_counts = devices.tevo_counts(tevo_runs[-1][2], case.stop) if tevo_runs else None
    spice_counts = (devices.spice_counts(spice_runs[-1][2], case.stop is not None)
                    if spice_runs else None)
    if failures:
        print(device_row(case, 'tevosim', [] if 'tevosim' in failures else tevo_runs,
                         tevo_counts, '', '-', ''))
        print(device_row(case, 'ngspice', [] if 'ngspice' in failures else spice_runs,
                         spice_counts, '', '-', ''))
        for label, message in failures.items():
            print(f'{"":10} {label}: {message}', flush=True)
        return 'failed'
    try:
        ok, text, details = case.check(devices.read_dataset(dat), devices.read_raw(raw))
    except (OSError, KeyError, ValueError, IndexError) as error:
        ok, text, details = False, 'DIFFER: no comparison', [f'the results: {error}']
    ratio = f'{statistics.median(ratios):6.2f}x'
    loads = [devices.spice_load(r[2], case.stop is not None) for r in spice_runs]
    load = (per_newton(statistics.median(loads), spice_counts)
            if None not in loads else None)
    tevo_per = per_newton(statistics.median(r[0] for r in tevo_runs), tevo_counts)
    load_columns = {'tevosim': f'{tevo_per / load:7.2f}x' if load and tevo_per else '-',
                    'ngspice': f'{load:8.1f}' if load else '-'}
    # the iteration counts are the same in every run: each pair's ratio per iteration is its
    # time ratio over the ratio of the counts
    per_iteration = None
    if tevo_counts and spice_counts and tevo_counts[2] and spice_counts[2]:
        per_iteration = statistics.median(ratios) * spice_counts[2] / tevo_counts[2]
    own = None
    if head_runs and load:
        head_counts = devices.tevo_counts(head_runs[-1][2], case.stop * devices.HEAD)
        if head_counts and tevo_counts and tevo_counts[2] > head_counts[2]:
            span = (statistics.median(r[0] for r in tevo_runs)
                    - statistics.median(r[0] for r in head_runs))
            own = span / (tevo_counts[2] - head_counts[2]) * 1e6 / load
    print(device_row(case, 'tevosim', tevo_runs, tevo_counts, ratio, load_columns['tevosim'],
                     text), flush=True)
    print(device_row(case, 'ngspice', spice_runs, spice_counts, ratio, load_columns['ngspice'],
                     ''), flush=True)
    if per_iteration is not None:
        print(f'{"":10} {"":34} {"per Newton":>26} {"":8} {"":8} {per_iteration:6.2f}x')
    if own is not None:
        print(f'{"":10} {"":34} {"":15} {"own":8} {"":8} {"":7} {"":9} {"":8} {"":10} '
              f'{"":10} {own:7.2f}x')
    for line in notes + details:
        print(f'{"":10} {line}')
    return 'agree' if ok else 'differ'


def compare(args):
    env = dict(os.environ, OPENBLAS_NUM_THREADS='1', OMP_NUM_THREADS='1')
    folder = tempfile.mkdtemp(prefix='tevo-compare-')
    # both programs run in the temporary folder: ngspice writes its model checks' logs there
    here = os.getcwd()
    os.chdir(folder)
    try:
        differ, failed = [], []
        if args.cases in ('all', 'linear'):
            compare_linear(args, folder, env)
        if args.cases == 'all':
            print()
        if args.cases in ('all', 'devices'):
            differ, failed = compare_devices(args, folder, env)
        if args.cases == 'all':
            print()
        if args.cases in ('all', 'edges'):
            more_differ, more_failed = compare_edges(args, folder, env)
            differ, failed = differ + more_differ, failed + more_failed
    finally:
        os.chdir(here)
        shutil.rmtree(folder, ignore_errors=True)
    trouble = [f'a run failed in {len(failed)} case(s)'] if failed else []
    if differ:
        trouble.append(f'the answers of the two programs differ in {len(differ)} case(s)')
    if trouble:
        print()
        for case in failed + differ:
            print(f'{"failed" if case in failed else "differ"}: {case.analysis}, {case.circuit}, '
                  f'{case.size}')
        sys.exit('compare: ' + '; '.join(trouble))


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    p.add_argument('--tevosim', required=True, help='the tevosim program')
    p.add_argument('--ngspice', default=shutil.which('ngspice') or 'ngspice',
                   help='the ngspice program')
    p.add_argument('--runs', type=int, default=5, help='paired runs per case (default 5)')
    p.add_argument('--cpu', type=int, default=1, help='the core both programs run on')
    p.add_argument('--only', default='',
                   help='only the cases whose analysis, circuit or size has WORD')
    p.add_argument('--cases', choices=('all', 'linear', 'devices', 'edges'), default='all',
                   help='the linear circuits, the device circuits, the circuits with edges or '
                        'all three (default)')
    p.add_argument('--large', action='store_true',
                   help='also the BSIM3 and BSIM4 chains and rings of 1,000 stages and the '
                        '10,000 BSIM3 inverters and HICUM stages, one pair each (a run takes '
                        'from a second to 2 minutes)')
    p.add_argument('--timeout', type=float, default=600,
                   help='seconds after which a run of a device circuit is stopped and counted '
                        'as failed (default 600)')
    args = p.parse_args()
    if args.runs < 1:
        p.error('--runs must be at least 1')
    if not args.timeout > 0:
        p.error('--timeout must be positive')
    for prog in (args.tevosim, args.ngspice):
        if not shutil.which(prog):
            sys.exit(f'compare: {prog} not found')
    args.tevosim = os.path.abspath(shutil.which(args.tevosim))
    args.ngspice = os.path.abspath(shutil.which(args.ngspice))
    compare(args)


if __name__ == '__main__':
    main()
