"""The device-heavy circuits of compare.py: bipolar, MOS and diode circuits, each written once here
for both programs, with what each program counts and how their answers are compared.

Both programs get the same device parameters. tevosim's devices default to 26.85 C (300 K); every
ngspice netlist sets that temperature and nominal temperature, so that the thermal voltages agree.
ngspice reports its counts with .option acct. Node names are lower case, as ngspice keeps them.

Run on its own, it sets two builds of tevosim side by side on the rings and chains (no ngspice):
each one's steps, rejected steps and time (the median user and system time of its runs), the
time ratio of the second to the first, and whether the two wrote the same results, byte for
byte; this is how a change to the engine shows what it did to them.

usage: compare_devices.py --before PATH --tevosim PATH [--runs N] [--only WORD] [--large]
"""

import argparse
import array
import bisect
import filecmp
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile

SPICE_HEAD = '.options temp=26.85 tnom=26.85 acct'


class DeviceCase:
    """One circuit of one size: its two netlists, the transient's stop time (None for a DC
    analysis), the comparison of the two programs' answers and the most paired runs that its time
    is worth (None: as many as asked)."""

    def __init__(self, analysis, circuit, size, tevo, spice, stop, check, runs=None):
        self.analysis, self.circuit, self.size = analysis, circuit, size
        self.tevo, self.spice, self.stop, self.check, self.runs = tevo, spice, stop, check, runs


def runs_of(stages):
    """The most paired runs of a chain or ring of that many stages (inverters, amplifiers or
    logic stages): one of a thousand takes seconds a run, or much longer."""
    return None if stages < 200 else 3 if stages < 1000 else 1


# Model parameters by tevosim's names, with ngspice's name beside each.
def tevo_params(params):
    return ' '.join(f'{name}="{value}"' for name, (value, _) in params.items())


def spice_params(params):
    return ' '.join(f'{spice}={value}' for value, spice in params.values() if spice)


# Gummel-Poon npn. tevosim's BJT wants every one of these written; the second group holds the
# defaults that ngspice is left to take (the same values).
NPN = {'Is': ('1e-14', 'is'), 'Bf': ('200', 'bf'), 'Vaf': ('100', 'vaf'), 'Ikf': ('0.05', 'ikf'),
       'Cje': ('10p', 'cje'), 'Cjc': ('5p', 'cjc'), 'Tf': ('0.3n', 'tf'), 'Tr': ('10n', 'tr')}
NPN_DEFAULTS = {'Nf': '1', 'Nr': '1', 'Ikr': '0', 'Var': '0', 'Ise': '0', 'Ne': '1.5', 'Isc': '0',
                'Nc': '2', 'Br': '1', 'Rbm': '0', 'Irb': '0', 'Vje': '0.75', 'Mje': '0.33',
                'Vjc': '0.75', 'Mjc': '0.33', 'Xcjc': '1', 'Cjs': '0', 'Vjs': '0.75', 'Mjs': '0',
                'Fc': '0.5', 'Vtf': '0', 'Xtf': '0', 'Itf': '0'}
NPN_TEVO = tevo_params(NPN) + ' ' + tevo_params({k: (v, None) for k, v in NPN_DEFAULTS.items()})
NPN_SPICE = f'.model qn npn ({spice_params(NPN)})'


# Level-1 MOSFETs; ngspice takes W and L on the instance line.
def mos(p):
    return {'Is': ('1e-14', 'is'), 'N': ('1', None), 'Vt0': ('-0.7' if p else '0.7', 'vto'),
            'Kp': ('2.5e-5' if p else '6e-5', 'kp'), 'Gamma': ('0.4', 'gamma'),
            'Phi': ('0.6', 'phi'), 'Lambda': ('0.03', 'lambda'), 'Tox': ('20n', 'tox'),
            'Cgso': ('0.2n', 'cgso'), 'Cgdo': ('0.2n', 'cgdo'), 'Cbd': ('5f', 'cbd'),
            'Cbs': ('5f', 'cbs')}


MOS_SIZE = 'W="10u" L="1u"'
MOS_SIZE_SPICE = 'W=10u L=1u'

# Junction diode; tevosim's Diode has its cathode first.
DIODE = {'Is': ('1e-14', 'is'), 'N': ('1', 'n'), 'Cj0': ('10p', 'cjo'), 'Vj': ('0.7', 'vj'),
         'M': ('0.5', 'm')}
DIODE_SPICE = f'.model dm d ({spice_params(DIODE)})'


def tran(stop, points, tevo_extra='', spice_extra=''):
    """Both programs' transient lines: linear output points from 0 to stop."""
    return (f'.TR:TR1 Type="lin" Start="0" Stop="{stop:g}" Points="{points}"{tevo_extra}',
            f'.tran {stop / (points - 1):g} {stop:g}{spice_extra}')


# The part of a transient case's stop time at which its head (below) stops.
HEAD = 1e-4


def head(tevo, stop):
    """tevosim's netlist of a transient case with the transient stopped after its first steps (at
    HEAD times its stop, the output points as many): its set-up and operating point as in the
    whole run."""
    whole = f'Stop="{stop:g}"'
    return [line.replace(whole, f'Stop="{stop * HEAD:g}"') if line.startswith('.TR:') else line
            for line in tevo]


# ---- results -----------------------------------------------------------------------------------

def read_dataset(path):
    """tevosim's dataset text: every real vector by its lower-case name, the first independent
    one (the time or the sweep) also as "axis"."""
    data, name, values = {}, None, None
    with open(path) as f:
        for line in f:
            text = line.strip()
            if text.startswith('</'):
                data[name], name = values, None
            elif text.startswith('<indep ') or text.startswith('<dep '):
                name, values = text[1:-1].split()[1].lower(), []
                if text.startswith('<indep ') and 'axis' not in data:
                    data['axis'] = values
            elif name is not None:
                values.append(float(text))
    return data


def read_raw(path):
    """ngspice's binary raw file of a real analysis: every vector by its name, the first (the
    time or the sweep) also as "axis"."""
    with open(path, 'rb') as f:
        blob = f.read()
    at = blob.index(b'Binary:\n')
    names, count, points, listing = [], 0, 0, False
    for line in blob[:at].decode(errors='replace').splitlines():
        if line.startswith('No. Variables:'):
            count = int(line.split(':')[1])
        elif line.startswith('No. Points:'):
            points = int(line.split(':')[1])
        elif line.startswith('Variables:'):
            listing = True
        elif listing and line.startswith('\t'):
            names.append(line.split('\t')[2].lower())
    values = array.array('d')
    values.frombytes(blob[at + 8:at + 8 + 8 * count * points])
    data = {name: list(values[i::count]) for i, name in enumerate(names)}
    data['axis'] = data[names[0]]
    return data


def node(data, name):
    """A node's voltage in either program's results."""
    for key in (f'{name}.vt', f'{name}.v', f'v({name})'):
        if key in data:
            return data[key]
    raise KeyError(f'no voltage of node {name} in the results')


def at(times, values, t):
    """The value at t, linear between the two points around it."""
    i = min(max(bisect.bisect_left(times, t), 1), len(times) - 1)
    t0, t1 = times[i - 1], times[i]
    if t1 == t0:
        return values[i]
    return values[i - 1] + (values[i] - values[i - 1]) * (t - t0) / (t1 - t0)


def crossings(times, values, level):
    """The times at which the values pass level, linear between the points around each."""
    found = []
    for i in range(1, len(times)):
        a, b = values[i - 1] - level, values[i] - level
        if (a < 0) != (b < 0):
            found.append(times[i - 1] + (times[i] - times[i - 1]) * a / (a - b))
    return found


def eng(x, unit):
    """x with an SI prefix: 1.75 ms, 40 ns, 0.6 V."""
    for scale, prefix in ((1, ''), (1e-3, 'm'), (1e-6, 'u'), (1e-9, 'n'), (1e-12, 'p')):
        if abs(x) >= scale or scale == 1e-12:
            return f'{x / scale:g} {prefix}{unit}'
    return f'0 {unit}'


def verdict(rows, unit, scale):
    """rows: (where, tevosim, ngspice, allowed). Agreement and the largest difference against
    what it is allowed."""
    worst = max(rows, key=lambda r: abs(r[1] - r[2]) / r[3])
    bad = [r for r in rows if not abs(r[1] - r[2]) <= r[3]]
    text = (f'{"agree" if not bad else "DIFFER"}: largest {abs(worst[1] - worst[2]) * scale:.3g}'
            f' {unit} of {worst[3] * scale:.3g} {unit} allowed ({worst[0]})')
    details = [f'{r[0]}: tevosim {r[1] * scale:.6g}, ngspice {r[2] * scale:.6g} {unit}'
               for r in bad]
    return not bad, text, details


def voltages_at(probes, abstol, reltol, unit='s'):
    """Compares node voltages at chosen times or sweep values (in unit): probes are (node, where)
    pairs, a difference allowed abstol plus reltol of the value."""
    def check(tevo, spice):
        rows = []
        for name, where in probes:
            a = at(tevo['axis'], node(tevo, name), where)
            b = at(spice['axis'], node(spice, name), where)
            rows.append((f'{name} at {eng(where, unit)}', a, b, abstol + reltol * abs(b)))
        return verdict(rows, 'mV', 1e3)
    return check


def operating_point(names, abstol, reltol):
    """Compares node voltages of a DC operating point."""
    def check(tevo, spice):
        rows = [(name, node(tevo, name)[0], node(spice, name)[0],
                 abstol + reltol * abs(node(spice, name)[0])) for name in names]
        return verdict(rows, 'mV', 1e3)
    return check


def crossing_times(names, level, abstol, reltol):
    """Compares the times at which nodes pass level: the same number of crossings, each allowed
    abstol plus reltol of its time."""
    def check(tevo, spice):
        rows, details = [], []
        for name in names:
            a = crossings(tevo['axis'], node(tevo, name), level)
            b = crossings(spice['axis'], node(spice, name), level)
            if len(a) != len(b):
                details.append(f'{name} crosses {level:g} V {len(a)} times in tevosim, '
                               f'{len(b)} in ngspice')
            rows += [(f'{name}, crossing {i + 1}', x, y, abstol + reltol * y)
                     for i, (x, y) in enumerate(zip(a, b))]
        if not rows:
            return False, f'DIFFER: no crossings of {level:g} V', details
        ok, text, more = verdict(rows, 'ns', 1e9)
        return ok and not details, text if not details else 'DIFFER: ' + details[0], details + more
    return check


# ---- counts ------------------------------------------------------------------------------------

def tevo_counts(text, stop):
    """Accepted steps, rejected steps and Newton iterations from tevosim's notices: of the
    transient (stop its stop time), or summed over every DC solution (one step each)."""
    if stop:
        step = re.search(r'average time-step ([-+0-9.eE]+), (\d+) rejections', text)
        newton = re.search(r'average NR-iterations ([-+0-9.eE]+)', text)
        if not step or not newton:
            return None
        steps = stop / float(step.group(1))
        return round(steps), int(step.group(2)), round(float(newton.group(1)) * steps)
    each = [int(n) for n in re.findall(r'convergence reached after (\d+) iterations', text)]
    return (len(each), 0, sum(each)) if each else None


def spice_counts(text, transient):
    """The same from ngspice's accounting: the transient's own (its operating point apart, as
    tevosim counts it), or the points and all iterations of a DC analysis."""
    def number(label):
        found = re.search(label + r'\s*[=:]\s*(\d+)', text)
        return int(found.group(1)) if found else None
    if transient:
        counts = (number('Accepted timepoints'), number('Rejected timepoints'),
                  number('Transient iterations'))
    else:
        counts = (number(r'No\. of Data Rows'), 0, number('Total iterations'))
    return None if None in counts else counts


def spice_load(text, transient):
    """The time ngspice's accounting gives to loading its devices (the transient's own, or all of
    a DC analysis's), in seconds; None when it reports none."""
    label = 'Transient load time' if transient else 'Matrix load time'
    found = re.search(label + r'\s*[=:]\s*([-+0-9.eE]+)', text)
    return float(found.group(1)) if found else None


# ---- circuits ----------------------------------------------------------------------------------

def ce_chain(title, spice_model, stages, stop, points, tevo_transistor, spice_transistor):
    """Both programs' netlists of bjt_chain's common-emitter chain: 12 V, 10 mV at 1 kHz into
    the first stage, each stage a 47k / 10k divider, 2.2k at the collector, 1k at the emitter,
    coupled by 1 uF. tevo_transistor(i, b, c, e) and spice_transistor(i, b, c, e) give stage i's
    transistor line."""
    tevo = ['Vdc:VCC vcc gnd U="12"', 'Vac:VIN c0 gnd U="10m" f="1 kHz"']
    spice = [f'* {title}', SPICE_HEAD, 'VCC vcc 0 12', 'VIN c0 0 SIN(0 10m 1k)', spice_model]
    for i in range(1, stages + 1):
        b, c, e = f'b{i}', f'c{i}', f'e{i}'
        tevo += [f'C:CC{i} c{i - 1} {b} C="1u"', f'R:RB{i} vcc {b} R="47k"',
                 f'R:RG{i} {b} gnd R="10k"', f'R:RC{i} vcc {c} R="2.2k"',
                 f'R:RE{i} {e} gnd R="1k"', tevo_transistor(i, b, c, e)]
        spice += [f'CC{i} c{i - 1} {b} 1u', f'RB{i} vcc {b} 47k', f'RG{i} {b} 0 10k',
                  f'RC{i} vcc {c} 2.2k', f'RE{i} {e} 0 1k', spice_transistor(i, b, c, e)]
    lines = tran(stop, points)
    tevo.append(lines[0])
    spice += [lines[1], '.end']
    return tevo, spice


def bjt_chain(stages=100, stop=2e-3, points=201):
    """Transient: common-emitter stages, each a 47k / 10k divider from 12 V, 2.2k at the collector,
    1k at the emitter, coupled by 1 uF; 10 mV at 1 kHz into the first. The stages gain about 2.2
    each, so the later ones switch hard; the answers are read at the peaks of the input, where
    those sit on their plateaus."""
    tevo, spice = ce_chain('BJT amplifier chain', NPN_SPICE, stages, stop, points,
                           lambda i, b, c, e: f'BJT:Q{i} {b} {c} {e} gnd {NPN_TEVO}',
                           lambda i, b, c, e: f'Q{i} {c} {b} {e} qn')
    probes = [(f'c{i}', t) for i in (1, 2, 5, stages // 2, stages)
              for t in (0.25e-3, 0.75e-3, 1.25e-3, 1.75e-3)]
    return DeviceCase('transient', f'BJT amplifier chain, {points} points', f'{stages} stages',
                      tevo, spice, stop, voltages_at(probes, 5e-3, 1e-3), runs=3)


def mos_ring(inverters, stop, points=201, matched=False):
    """Transient: a ring of CMOS inverters at 3.3 V, 20 fF at every output. An odd ring has no
    stable operating point, and from the balanced one each program's own rounding would pick the
    waves; so a 3 mA current holds n0 above the supply at the operating point, every other node
    settled, and lets go at 1 ns: one edge runs round the ring from there.

    matched: tevosim with LTEabstol 1e-4 against ngspice with at most 5 ps steps, where the two
    agree within 0.04 ns on the crossings of n0; output every 50 ps (tevosim lands on every
    output time, ngspice writes its own steps), tevosim's largest step still a 200th of the span."""
    nm, pm = mos(False), mos(True)
    tevo = ['Vdc:VDD vdd gnd U="3.3"',
            'Ipulse:IK n0 gnd I1="3m" I2="0" T1="1 ns" T2="1" Tr="0.1 ns" Tf="0.1 ns"']
    spice = ['* CMOS ring', SPICE_HEAD, 'VDD vdd 0 3.3', 'IK 0 n0 PULSE(3m 0 1n 0.1n 0.1n 1 2)',
             f'.model nm nmos (level=1 {spice_params(nm)})',
             f'.model pm pmos (level=1 {spice_params(pm)})']
    for i in range(inverters):
        a, y = f'n{i}', f'n{(i + 1) % inverters}'
        tevo += [f'MOSFET:MN{i} {a} {y} gnd gnd {tevo_params(nm)} Type="nfet" {MOS_SIZE}',
                 f'MOSFET:MP{i} {a} {y} vdd vdd {tevo_params(pm)} Type="pfet" {MOS_SIZE}',
                 f'C:CL{i} {y} gnd C="20f"']
        spice += [f'MN{i} {y} {a} 0 0 nm {MOS_SIZE_SPICE}',
                  f'MP{i} {y} {a} vdd vdd pm {MOS_SIZE_SPICE}', f'CL{i} {y} 0 20f']
    if matched:
        points = round(stop / 50e-12) + 1
        lines = tran(stop, points, f' MaxStep="{stop / 200:g}" LTEabstol="1e-4"', ' 0 5p')
        check = crossing_times(['n0'], 1.65, 0.04e-9, 0.0)
        name = 'CMOS ring, matched accuracy'
    else:
        lines = tran(stop, points)
        # At their default tolerances the two periods differ by about 1 % (the matched case
        # shows which is closer); the output points lie a 200th of the span apart.
        step = stop / (points - 1)
        probes = [f'n{k * inverters // 4}' for k in range(4)]
        check = crossing_times(probes, 1.65, step, 0.02)
        name = f'CMOS ring, {points} points'
    tevo.append(lines[0])
    spice += [lines[1], '.end']
    return DeviceCase('transient', name, f'{inverters} inverters', tevo, spice, stop, check,
                      runs=1 if inverters > 200 else None)


# BSIM3v3.4: tevosim wants every one of its 407 parameters written; they are read, with their
# defaults, from its parameter table beside this script. Given to both programs: the threshold
# (tevosim counts VTH0 as given at its default, ngspice computes its own when none is given), the
# mobility and the geometry.
BSIM3_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'models',
                           'bsim3', 'bsim3v34.cpp')


def bsim3_defaults():
    with open(BSIM3_TABLE) as f:
        return dict(re.findall(r'p\("(\w+)", &\w+::\w+, ([-+0-9.e]+)\)', f.read()))


def bsim3(p, width):
    vth0, u0 = ('-0.7', '0.025') if p else ('0.7', '0.067')
    return {'VTH0': (vth0, 'vth0'), 'VTHO': (vth0, None), 'U0': (u0, 'u0'),
            'L': ('1e-6', None), 'W': (width, None), 'AS': (f'{float(width) * 2e-6:g}', None),
            'AD': (f'{float(width) * 2e-6:g}', None), 'PS': (f'{float(width) + 4e-6:g}', None),
            'PD': (f'{float(width) + 4e-6:g}', None)}


# The n- and p-channel BSIM3v3.4 transistors of the BSIM3 circuits, 10 um and 20 um wide
BSIM3_N, BSIM3_P = bsim3(False, '1e-05'), bsim3(True, '2e-05')
BSIM3_MODELS = [f'.model nb nmos (level=8 version=3.2.4 {spice_params(BSIM3_N)})',
                f'.model pb pmos (level=8 version=3.2.4 {spice_params(BSIM3_P)})']


def bsim3_inverter(defaults, i, a, y, n=BSIM3_N, p=BSIM3_P):
    """Both programs' lines of inverter i of transistors n and p (BSIM3_N and BSIM3_P, or the
    same models at other sizes) between vdd and ground, input a and output y; tevosim gets every
    parameter of defaults, the given ones changed."""
    def tevo_line(name, kind, d, g, s, params):
        given = {k: v for k, (v, _) in params.items()}
        values = ' '.join(f'{k}="{given.get(k, v)}"' for k, v in defaults.items())
        return f'{kind}:{name} {d} {g} {s} {s} {values}'

    def spice_size(params):
        v = {k: val for k, (val, _) in params.items()}
        return f'l={v["L"]} w={v["W"]} as={v["AS"]} ad={v["AD"]} ps={v["PS"]} pd={v["PD"]}'

    return ([tevo_line(f'MN{i}', 'bsim3v34nMOS', y, a, 'gnd', n),
             tevo_line(f'MP{i}', 'bsim3v34pMOS', y, a, 'vdd', p)],
            [f'MN{i} {y} {a} 0 0 nb {spice_size(n)}',
             f'MP{i} {y} {a} vdd vdd pb {spice_size(p)}'])


def bsim3_ring(inverters=51, stop=30e-9, points=201, matched=False):
    """Transient: a ring of CMOS inverters of BSIM3v3.4 transistors (ngspice: level 8, version
    3.2.4, the same equations) at 3.3 V, 20 fF at every output, kicked off like mos_ring.
    matched: ngspice with at most 5 ps steps, tevosim at its defaults: the two at about the same
    accuracy (ngspice's default steps miss the crossings by some 0.6 ns at 101 inverters)."""
    defaults = bsim3_defaults()
    tevo = ['Vdc:VDD vdd gnd U="3.3"',
            'Ipulse:IK n0 gnd I1="3m" I2="0" T1="1 ns" T2="1" Tr="0.1 ns" Tf="0.1 ns"']
    spice = ['* BSIM3 CMOS ring', SPICE_HEAD, 'VDD vdd 0 3.3',
             'IK 0 n0 PULSE(3m 0 1n 0.1n 0.1n 1 2)'] + BSIM3_MODELS
    for i in range(inverters):
        a, y = f'n{i}', f'n{(i + 1) % inverters}'
        t, s = bsim3_inverter(defaults, i, a, y)
        tevo += t + [f'C:CL{i} {y} gnd C="20f"']
        spice += s + [f'CL{i} {y} 0 20f']
    lines = tran(stop, points, '', ' 0 5p' if matched else '')
    tevo.append(lines[0])
    spice += [lines[1], '.end']
    step = stop / (points - 1)
    probes = [f'n{k * inverters // 4}' for k in range(4)]
    name = 'BSIM3 CMOS ring, matched accuracy' if matched else f'BSIM3 CMOS ring, {points} points'
    return DeviceCase('transient', name, f'{inverters:,} inverters', tevo, spice, stop,
                      crossing_times(probes, 1.65, step, 0.02),
                      runs=3 if matched else runs_of(inverters))


def bsim3_op(circuit, size, title, inputs, inverters, outputs, runs, extra=(), sized=False):
    """A DC operating point of BSIM3 inverters on one 3.3 V supply: inputs are (node, volts) of
    the sources to ground, inverters (input, output) pairs, extra both programs' lines of more
    elements; every node of outputs within 1 mV. sized: each inverter's transistors as wide as
    its own, inverter i of n 1 + i / n times as wide as BSIM3_N and BSIM3_P. runs: the most
    paired runs (None: as many as asked)."""
    defaults = bsim3_defaults()
    tevo = ['Vdc:VDD vdd gnd U="3.3"']
    spice = [f'* {title}', SPICE_HEAD, 'VDD vdd 0 3.3'] + BSIM3_MODELS
    for k, (name, volts) in enumerate(inputs):
        tevo.append(f'Vdc:VI{k} {name} gnd U="{volts:g}"')
        spice.append(f'VI{k} {name} 0 {volts:g}')
    for t, s in extra:
        tevo.append(t)
        spice.append(s)
    for i, (a, y) in enumerate(inverters):
        scale = 1 + i / len(inverters) if sized else 1
        t, s = bsim3_inverter(defaults, i, a, y, bsim3(False, f'{1e-5 * scale:g}'),
                              bsim3(True, f'{2e-5 * scale:g}'))
        tevo += t
        spice += s
    tevo.append('.DC:DC1')
    spice += ['.op', '.end']
    return DeviceCase('DC', circuit, size, tevo, spice, None,
                      operating_point(outputs, 1e-3, 0.0), runs=runs)


def bsim3_inverters(count, vin=0.0, sized=False):
    """DC operating point: BSIM3 inverters (bsim3_ring's) side by side on one 3.3 V supply, each
    driven by its own source at vin, no load. At 0 V every n-channel transistor is off and each
    output is held at the supply by its p-channel one alone, through a channel with no voltage
    across it. Every output within 1 mV. sized: each inverter of its own width (bsim3_op). A run
    of a thousand takes a tenth of a second, where one pair says little: as many pairs as asked
    up to that size."""
    return bsim3_op(f'BSIM3 inverters side by side, {vin:g} V{", sized" if sized else ""}',
                    f'{count:,} inverters', 'BSIM3 inverters side by side',
                    [(f'a{i}', vin) for i in range(count)],
                    [(f'a{i}', f'y{i}') for i in range(count)], [f'y{i}' for i in range(count)],
                    None if count <= 1000 else 1, sized=sized)


def bsim3_chain(count, vin=1.2):
    """DC operating point: a chain of BSIM3 inverters (bsim3_ring's) on one 3.3 V supply, n0 at
    vin, each inverter driving the next, no load: the first stages sit between the rails, the
    later ones at them. Every node within 1 mV."""
    return bsim3_op(f'BSIM3 inverter chain, in {vin:g} V', f'{count:,} inverters',
                    'BSIM3 inverter chain', [('n0', vin)],
                    [(f'n{i}', f'n{i + 1}') for i in range(count)],
                    [f'n{i + 1}' for i in range(count)], runs_of(count))


def bsim3_ring_op(count, kick=True):
    """DC operating point: bsim3_ring's ring without its load capacitors. An odd ring has one
    operating point, the balanced one with every node at the inverters' switching voltage
    (unstable, which a DC analysis does not see), hard to reach from a zero start: at 101
    inverters ngspice spends a minute on Gmin stepping and stops at another point. So, as the
    rings' transients start, the kick's 3 mA hold n0 above the supply, every other node at a
    rail (kick False: the balanced point). Every node within 1 mV."""
    extra = [('Idc:IK n0 gnd I="3 mA"', 'IK 0 n0 3m')] if kick else []
    return bsim3_op(f'BSIM3 CMOS ring, {"3 mA kick" if kick else "balanced"}',
                    f'{count:,} inverters', 'BSIM3 CMOS ring', [],
                    [(f'n{i}', f'n{(i + 1) % count}') for i in range(count)],
                    [f'n{i}' for i in range(count)], runs_of(count), extra)


BSIM4_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'models',
                           'bsim4', 'bsim4v30.cpp')


def bsim4_defaults():
    with open(BSIM4_TABLE) as f:
        return dict(re.findall(r'p\("(\w+)", &\w+::\w+, ([-+0-9.e]+)\)', f.read()))


def bsim4_size(width):
    return {'L': '1e-06', 'W': width, 'AS': f'{float(width) * 2e-6:g}',
            'AD': f'{float(width) * 2e-6:g}', 'PS': f'{float(width) + 4e-6:g}',
            'PD': f'{float(width) + 4e-6:g}'}


# The gate network of tevosim's defaults (ngspice's default has none).
BSIM4_GATE = 'rgatemod=2 xrcrg1=12 xrcrg2=1'


def bsim4_inverter(defaults, i, a, y, n, p):
    """Both programs' lines of inverter i of BSIM4v3.0 transistors between vdd and ground, input a
    and output y (ngspice's models n4 and p4): tevosim gets every parameter of defaults, those of
    n and p (the n- and p-channel transistor's, by tevosim's names) changed; ngspice gets the
    sizes of n and p on the instance lines."""
    def tevo_line(name, kind, d, g, s, given):
        values = ' '.join(f'{k}="{given.get(k, v)}"' for k, v in defaults.items())
        return f'{kind}:{name} {d} {g} {s} {s} {values}'

    def spice_size(v):
        return f'l={v["L"]} w={v["W"]} as={v["AS"]} ad={v["AD"]} ps={v["PS"]} pd={v["PD"]}'

    return ([tevo_line(f'MN{i}', 'bsim4v30nMOS', y, a, 'gnd', n),
             tevo_line(f'MP{i}', 'bsim4v30pMOS', y, a, 'vdd', p)],
            [f'MN{i} {y} {a} 0 0 n4 {spice_size(n)}', f'MP{i} {y} {a} vdd vdd p4 {spice_size(p)}'])


def bsim4_ring_lines(inverters, label, n, p, nmodel, pmodel):
    """The ring of bsim4_ring: the supply, the kick and the inverters with their 20 fF loads; n and
    p the two sides' properties, nmodel and pmodel ngspice's model parameters."""
    defaults = bsim4_defaults()
    tevo = ['Vdc:VDD vdd gnd U="1.2"',
            'Ipulse:IK n0 gnd I1="1m" I2="0" T1="1 ns" T2="1" Tr="0.1 ns" Tf="0.1 ns"']
    spice = ['* BSIM4 CMOS ring' + (f', {label}' if label else ''), SPICE_HEAD, 'VDD vdd 0 1.2',
             'IK 0 n0 PULSE(1m 0 1n 0.1n 0.1n 1 2)',
             f'.model n4 nmos (level=14 version=4.5 {nmodel})',
             f'.model p4 pmos (level=14 version=4.5 {pmodel})']
    for i in range(inverters):
        a, y = f'n{i}', f'n{(i + 1) % inverters}'
        t, s = bsim4_inverter(defaults, i, a, y, n, p)
        tevo += t + [f'C:CL{i} {y} gnd C="20f"']
        spice += s + [f'CL{i} {y} 0 20f']
    return tevo, spice


def bsim4_ring_matched(inverters=101):
    """Transient: bsim4_ring's ring, both sides given bsim4_chain's doping and thresholds and
    ngspice's UD at 0, so that the two releases agree; ngspice with at most 5 ps steps, tevosim at
    its defaults (about the same accuracy). The crossings of four nodes are compared."""
    shared = f'{BSIM4_GATE} ndep=1.7e17 ud=0'
    tevo, spice = bsim4_ring_lines(
        inverters, 'matched', dict(bsim4_size('1e-05'), VTH0='0.6', NDEP='1.7e17'),
        dict(bsim4_size('2e-05'), VTH0='-0.6', NDEP='1.7e17'), f'{shared} vth0=0.6',
        f'{shared} vth0=-0.6')
    stop, points = ring_stop(inverters), 201
    lines = tran(stop, points, ' initialDC="no"', ' 0 5p uic')
    tevo.append(lines[0])
    spice += [lines[1], '.end']
    probes = [f'n{k * inverters // 4}' for k in range(4)]
    return DeviceCase('transient', 'BSIM4 CMOS ring, matched accuracy', f'{inverters} inverters',
                      tevo, spice, stop, crossing_times(probes, 0.6, stop / (points - 1), 0.02),
                      runs=3)


def bsim4_ring(inverters=51, stop=30e-9, points=201):
    """Transient: bsim3_ring's ring of CMOS inverters with BSIM4v3.0 transistors at their
    defaults, but for the sizes and the p-channel threshold (ngspice: level 14, version 4.5, its
    nearest release). Both start from the kick without an operating point (tevosim initialDC
    "no", ngspice uic): ngspice finds the ring's operating point only by source stepping. The
    versions differ, so the case compares the cost per device evaluation, not the answers."""
    tevo, spice = bsim4_ring_lines(inverters, None, bsim4_size('1e-05'),
                                   dict(bsim4_size('2e-05'), VTH0='-0.6'), BSIM4_GATE, BSIM4_GATE)
    lines = tran(stop, points, ' initialDC="no"', ' uic')
    tevo.append(lines[0])
    spice += [lines[1], '.end']

    def check(_tevo, _spice):
        return True, 'not compared (other model versions)', []
    return DeviceCase('transient', f'BSIM4 CMOS ring, {points} points', f'{inverters} inverters',
                      tevo, spice, stop, check)


def bsim4_chain(count, vin=0.5, rdsmod=0):
    """DC operating point: a chain of bsim4_ring's inverters at 1.2 V, n0 at vin, each inverter
    driving the next, no load. Both sides get NDEP 1.7e17 and the thresholds 0.6 V and -0.6 V,
    where each release would otherwise derive the doping in its own way: so the two agree within
    a microvolt (without NDEP within some 30 uV). Every node within 1 mV. rdsmod 1: the
    bias-dependent drain and source resistances as their own branches on both sides (at 50
    inverters tevosim takes 72 iterations when this was written, ngspice 26)."""
    defaults = bsim4_defaults()
    resistances = {'RDSMOD': '1'} if rdsmod else {}
    n = dict(bsim4_size('1e-05'), VTH0='0.6', NDEP='1.7e17', **resistances)
    p = dict(bsim4_size('2e-05'), VTH0='-0.6', NDEP='1.7e17', **resistances)
    shared = f'{BSIM4_GATE} ndep=1.7e17' + (' rdsmod=1' if rdsmod else '')
    tevo = ['Vdc:VDD vdd gnd U="1.2"', f'Vdc:VIN n0 gnd U="{vin:g}"']
    spice = ['* BSIM4 inverter chain', SPICE_HEAD, 'VDD vdd 0 1.2', f'VIN n0 0 {vin:g}',
             f'.model n4 nmos (level=14 version=4.5 {shared} vth0=0.6)',
             f'.model p4 pmos (level=14 version=4.5 {shared} vth0=-0.6)']
    for i in range(count):
        t, s = bsim4_inverter(defaults, i, f'n{i}', f'n{i + 1}', n, p)
        tevo += t
        spice += s
    tevo.append('.DC:DC1')
    spice += ['.op', '.end']
    circuit = f'BSIM4 inverter chain, in {vin:g} V' + (', RDSMOD 1' if rdsmod else '')
    return DeviceCase('DC', circuit, f'{count:,} inverters', tevo,
                      spice, None, operating_point([f'n{i + 1}' for i in range(count)], 1e-3, 0.0),
                      runs=runs_of(count))


# EKV 2.6 at its defaults: tevosim wants every parameter written (W and L on the instances).
EKV = {'LEVEL': '1', 'Np': '1', 'Ns': '1', 'Cox': '0.00345', 'Xj': '1.5e-07', 'Dw': '-2e-08',
       'Dl': '-5e-08', 'Vto': '0.6', 'Gamma': '0.71', 'Phi': '0.97', 'Kp': '0.00015',
       'Theta': '0.05', 'EO': '8.8e+07', 'Ucrit': '4.5e+06', 'Lambda': '0.23', 'Weta': '0.05',
       'Leta': '0.28', 'Q0': '0.00028', 'Lk': '5e-07', 'Tcv': '0.0015', 'Bex': '-1.5',
       'Ucex': '1.7', 'Ibbt': '0', 'Hdif': '9e-07', 'Rsh': '510', 'Rsc': '0', 'Rdc': '0',
       'Cgso': '1.5e-10', 'Cgdo': '1.5e-10', 'Cgbo': '4e-10', 'Iba': '2e+08', 'Ibb': '3.5e+08',
       'Ibn': '1', 'Kf': '1e-27', 'Af': '1', 'Avto': '0', 'Akp': '0', 'Agamma': '0', 'N': '1',
       'Is': '1e-14', 'Bv': '100', 'Ibv': '0.001', 'Vj': '1', 'Cj0': '3e-13', 'M': '0.5',
       'Area': '1', 'Fc': '0.5', 'Tt': '1e-10', 'Xti': '3', 'Xpart': '0.4', 'Tnom': '26.85'}


def ekv(**changed):
    return ' '.join(f'{name}="{value}"' for name, value in {**EKV, **changed}.items())


def ekv_ring(inverters=51, stop=20e-9, points=201, level=2):
    """Transient: the ring of mos_ring (3.3 V, 20 fF at every output, the 3 mA kick let go at
    1 ns) built of EKV 2.6 devices (tevosim's "EKV26MOS" at its defaults, W 10 um, L 0.5 um, the
    p-channel one with Vto and Tcv negated) against ngspice's BSIM3 (level 8) at its own defaults
    and the same sizes. The case compares the cost per device evaluation (the time per Newton
    iteration over the devices), not the answers: the two models differ, so the waves are not
    checked. Xpart is 0.5: any other share moves charge across at VD = VS, where the interchange
    of the internal drain and source makes it jump, and the overshoot of an edge crosses there."""
    size = 'W="10u" L="0.5u"'
    n, p = ekv(LEVEL=level, Xpart=0.5), ekv(LEVEL=level, Xpart=0.5, Vto=-0.6, Tcv=-0.0015)
    tevo = ['Vdc:VDD vdd gnd U="3.3"',
            'Ipulse:IK n0 gnd I1="3m" I2="0" T1="1 ns" T2="1" Tr="0.1 ns" Tf="0.1 ns"']
    spice = ['* EKV ring against BSIM3', SPICE_HEAD, 'VDD vdd 0 3.3',
             'IK 0 n0 PULSE(3m 0 1n 0.1n 0.1n 1 2)', '.model nm nmos (level=8)',
             '.model pm pmos (level=8)']
    for i in range(inverters):
        a, y = f'n{i}', f'n{(i + 1) % inverters}'
        tevo += [f'EKV26MOS:MN{i} {y} {a} gnd gnd {size} {n} nmos="1"',
                 f'EKV26MOS:MP{i} {y} {a} vdd vdd {size} {p} pmos="1"',
                 f'C:CL{i} {y} gnd C="20f"']
        spice += [f'MN{i} {y} {a} 0 0 nm W=10u L=0.5u', f'MP{i} {y} {a} vdd vdd pm W=10u L=0.5u',
                  f'CL{i} {y} 0 20f']
    lines = tran(stop, points)
    tevo.append(lines[0])
    spice += [lines[1], '.end']

    def check(_tevo, _spice):
        return True, 'not compared (other models)', []
    name = f'EKV ring against BSIM3, {points} pts'
    return DeviceCase('transient', name, f'{inverters} inverters', tevo, spice, stop, check)


# HICUM level 0 v1.12: tevosim wants every one of its 84 parameters written; they are read, with
# their defaults, from its parameter table beside this script.
HICUM_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'models',
                           'hicum', 'hic0_full.cpp')


def hicum_defaults():
    with open(HICUM_TABLE) as f:
        required = f.read().split('::options')[0]
    return dict(re.findall(r'Parameter<hic0_full>\("(\w+)", &hic0_full::\w+, ([-+0-9.e]+),',
                           required))


# tevosim's name, value and ngspice's name of the HICUM parameters that both programs are given
HICUM_GIVEN = {'cje0': ('1e-14', 'cjei0'), 'cjci0': ('5e-15', 'cjci0'), 'cjcx0': ('5e-15', 'cjcx0'),
               'cjs0': ('5e-15', 'cjs0'), 't0': ('5e-12', 't0'), 'rbx': ('10', 'rbx'),
               're': ('1', 're'), 'rcx': ('5', 'rcx')}


def hicum_chain(stages=50, stop=2e-3, points=201):
    """Transient: the common-emitter chain of bjt_chain (47k / 10k dividers from 12 V, 2.2k and
    1k, 1 uF couplings, 10 mV at 1 kHz in) of HICUM transistors: tevosim's "hic0_full" (level 0
    v1.12, substrate and thermal node at ground) against ngspice's HICUM level 2 (level 8), both at
    their defaults but for the junction capacitances, the transit time and the series resistances
    of HICUM_GIVEN (the defaults' 1e-20 F leave the chain's charges too small for the first steps
    to converge). The case compares the cost per device evaluation (the time per Newton iteration
    over the devices), not the answers: the two models differ, so the waves are not checked."""
    given = {name: value for name, (value, _) in HICUM_GIVEN.items()}
    params = ' '.join(f'{name}="{given.get(name, value)}"'
                      for name, value in hicum_defaults().items())
    tevo, spice = ce_chain(
        'HICUM L0 chain against HICUM L2', f'.model qh npn (level=8 {spice_params(HICUM_GIVEN)})',
        stages, stop, points, lambda i, b, c, e: f'hic0_full:Q{i} {c} {b} {e} gnd gnd {params}',
        lambda i, b, c, e: f'Q{i} {c} {b} {e} 0 qh')

    def check(_tevo, _spice):
        return True, 'not compared (other models)', []
    name = f'HICUM L0 chain against HICUM L2, {points} pts'
    return DeviceCase('transient', name, f'{stages} stages', tevo, spice, stop, check, runs=3)


# The HICUM level 2 models' parameters, with their defaults, from their parameter tables.
def hicum2_defaults(table):
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'models',
                          'hicum')
    row = r'[pi]\("(\w+)", &M::\w+, ([-+0-9.e]+),'
    with open(os.path.join(folder, table)) as f:
        text = f.read()
    defaults = {}
    # a table built on the shared record takes its rows, then changes its own
    if 'level2Record' in text:
        with open(os.path.join(folder, 'hicumL2_record.h')) as f:
            defaults.update(re.findall(row, f.read()))
    defaults.update(re.findall(row, text))
    return defaults


def hicum2_chain(model, table, version, given=None, stages=100, stop=2e-3, points=201,
                 compared=False):
    """Transient: the common-emitter chain of bjt_chain of HICUM level 2 transistors: tevosim's
    `model` (substrate and thermal node at ground) against ngspice's HICUM level 2 (level 8),
    both given every parameter of the model's table at its default, except fdqr0 = 0 (v2.1's
    table has 200, outside its range) and rth = 0 (no self-heating on either side); parameters
    that ngspice does not know go to tevosim alone. The versions differ, so the case compares the
    cost per device evaluation, not the answers, unless compared: then (for a version whose
    answers are ngspice's) the collectors of bjt_chain within 1 mV at the input's peaks. `given`
    replaces defaults on both sides."""
    params = hicum2_defaults(table)
    params.update(given or {})
    params.update({'fdqr0': '0', 'rth': '0'})
    tevo_line = ' '.join(f'{name}="{value}"' for name, value in params.items())
    spice_line = ' '.join(f'{name}={value}' for name, value in params.items() if name != 'krbi')
    tevo, spice = ce_chain(
        'HICUM L2 chain', f'.model qh npn (level=8 {spice_line})', stages, stop, points,
        lambda i, b, c, e: f'{model}:Q{i} {c} {b} {e} gnd gnd Temp="26.85" {tevo_line}',
        lambda i, b, c, e: f'Q{i} {c} {b} {e} 0 qh')

    def check(_tevo, _spice):
        return True, 'not compared (other model versions)', []
    if compared:
        check = voltages_at([(f'c{i}', t) for i in sorted({1, 2, 5, stages // 2, stages})
                             for t in (0.25e-3, 0.75e-3, 1.25e-3, 1.75e-3)], 1e-3, 0.0)
    name = f'HICUM L2 {version} chain ({model}), {points} pts'
    return DeviceCase('transient', name, f'{stages} stages', tevo, spice, stop, check, runs=3)


def hicum2_amplifier_chain(stages):
    """Transient: hicum2_chain's v2.31n chain as a designer draws it, the table's defaults but for
    the junction capacitances, the transit time and the series resistances below: they tie each
    transistor's internal nodes by time constants of picoseconds, while 1 uF couples the stages and
    the later stages switch within nanoseconds at every edge of the input. Answers: the 5th, the
    middle and the last collectors at 0.25, 0.5, 1, 1.5 and 2 ms within 20 mV."""
    given = {'cjei0': '1e-14', 'cjci0': '5e-15', 'cjcx0': '5e-15', 'cjs0': '5e-15', 't0': '5e-12',
             'rbi0': '10', 'rbx': '10', 're': '1', 'rcx': '5'}
    c = hicum2_chain('hicumL2V2p31n', 'hicumL2V2p31n_parameters.cpp', 'v2.31n', given, stages)
    probes = [(f'c{i}', t) for i in sorted({5, (stages + 1) // 2, stages})
              for t in (0.25e-3, 0.5e-3, 1e-3, 1.5e-3, 2e-3)]
    return DeviceCase('transient', 'HICUM L2 v2.31n amplifier chain, 201 pts', f'{stages} stages',
                      c.tevo, c.spice, c.stop, voltages_at(probes, 20e-3, 0.0),
                      runs=1 if stages >= 100 else 3)


def hicum2_chain_op(stages):
    """DC operating point: hicum2_chain's v2.31n chain (whose answers are ngspice's), without its
    transient: every collector within 1 mV."""
    c = hicum2_chain('hicumL2V2p31n', 'hicumL2V2p31n_parameters.cpp', 'v2.31n', hicum231_given(),
                     stages)
    tevo = c.tevo[:-1] + ['.DC:DC1']
    spice = c.spice[:-2] + ['.op', '.end']
    return DeviceCase('DC', 'HICUM L2 v2.31n chain (hicumL2V2p31n)', f'{stages:,} stages', tevo,
                      spice, None, operating_point([f'c{i}' for i in range(1, stages + 1)], 1e-3,
                                                   0.0), runs=runs_of(stages))


def hicum231_given():
    """The parameters that the v2.31n chains give both programs: the v2.1 table's values of those
    the two tables share (v2.31n's own defaults have junction capacitances of 1e-20 F and no
    series resistances, with which neither program gets the chain's first point), but for vpts,
    whose 1000 lies outside v2.31n's range, and fdqr0."""
    v21, v31 = (hicum2_defaults(table)
                for table in ('hicumL2V2p1_parameters.cpp', 'hicumL2V2p31n_parameters.cpp'))
    return {name: value for name, value in v21.items()
            if name in v31 and name not in ('vpts', 'fdqr0')}


def hicum2_cml(stages, vin=10e-3):
    """DC operating point: a chain of current-mode logic stages of HICUM level 2 v2.31n
    transistors (tevosim's "hicumL2V2p31n", substrate and thermal node at ground, against
    ngspice's HICUM level 2, level 8, both given hicum2_chain's parameters and hicum231_given):
    each stage a differential pair from 3.3 V, 1k loads at both collectors, 5.6k from the joined
    emitters to ground (about 0.4 mA), its inputs the previous stage's outputs. The first pair
    gets vin across its bases at 3.1 V, the outputs' common level: the stages gain about 8 each,
    so the first few sit between their levels and the later ones are switched. Every output
    within 1 mV."""
    params = hicum2_defaults('hicumL2V2p31n_parameters.cpp')
    params.update(hicum231_given())
    params.update({'fdqr0': '0', 'rth': '0'})
    tevo_line = ' '.join(f'{name}="{value}"' for name, value in params.items())
    spice_line = ' '.join(f'{name}={value}' for name, value in params.items() if name != 'krbi')
    tevo = ['Vdc:VCC vcc gnd U="3.3"', f'Vdc:VP p0 gnd U="{3.1 + vin / 2:g}"',
            f'Vdc:VM m0 gnd U="{3.1 - vin / 2:g}"']
    spice = ['* HICUM L2 CML chain', SPICE_HEAD, 'VCC vcc 0 3.3', f'VP p0 0 {3.1 + vin / 2:g}',
             f'VM m0 0 {3.1 - vin / 2:g}', f'.model qh npn (level=8 {spice_line})']
    for i in range(1, stages + 1):
        bp, bm, cp, cm, e = f'p{i - 1}', f'm{i - 1}', f'p{i}', f'm{i}', f't{i}'
        tevo += [f'R:RP{i} vcc {cp} R="1k"', f'R:RM{i} vcc {cm} R="1k"',
                 f'R:RT{i} {e} gnd R="5.6k"',
                 f'hicumL2V2p31n:QA{i} {cm} {bp} {e} gnd gnd Temp="26.85" {tevo_line}',
                 f'hicumL2V2p31n:QB{i} {cp} {bm} {e} gnd gnd Temp="26.85" {tevo_line}']
        spice += [f'RP{i} vcc {cp} 1k', f'RM{i} vcc {cm} 1k', f'RT{i} {e} 0 5.6k',
                  f'QA{i} {cm} {bp} {e} 0 qh', f'QB{i} {cp} {bm} {e} 0 qh']
    tevo.append('.DC:DC1')
    spice += ['.op', '.end']
    outputs = [f'{side}{i}' for i in range(1, stages + 1) for side in 'pm']
    return DeviceCase('DC', f'HICUM L2 v2.31n CML, in {eng(vin, "V")}',
                      f'{stages:,} stages', tevo, spice, None,
                      operating_point(outputs, 1e-3, 0.0), runs=runs_of(stages))


def diode_bridges(bridges=100, stop=60e-3, points=201):
    """Transient: full-wave diode bridges in parallel, each fed through its own 100 Ohm from one
    10 V, 50 Hz source (its other input at ground), all into one 1k || 100 uF load between p and m.
    The answers are read where the input crosses zero, the load discharging smoothly."""
    d = tevo_params(DIODE)
    tevo = ['Vac:VS s gnd U="10" f="50 Hz"', 'R:RL p m R="1k"', 'C:CL p m C="100u"']
    spice = ['* diode bridges', SPICE_HEAD, 'VS s 0 SIN(0 10 50)', 'RL p m 1k', 'CL p m 100u',
             DIODE_SPICE]
    for i in range(bridges):
        a = f'a{i}'
        tevo += [f'R:RS{i} s {a} R="100"', f'Diode:D1_{i} p {a} {d}', f'Diode:D2_{i} p gnd {d}',
                 f'Diode:D3_{i} {a} m {d}', f'Diode:D4_{i} gnd m {d}']
        spice += [f'RS{i} s {a} 100', f'D1_{i} {a} p dm', f'D2_{i} 0 p dm', f'D3_{i} m {a} dm',
                  f'D4_{i} m 0 dm']
    lines = tran(stop, points)
    tevo.append(lines[0])
    spice += [lines[1], '.end']
    probes = [(n, t) for n in ('p', 'm') for t in (20e-3, 30e-3, 40e-3, 50e-3, 60e-3)]
    return DeviceCase('transient', f'diode bridges, {points} points', f'{bridges} bridges', tevo,
                      spice, stop, voltages_at(probes, 5e-3, 1e-3))


def diode_sweep(points=1000):
    """DC sweep: a diode behind 100 Ohm, the source from -1 V in 5 mV steps (tevosim: a parameter
    sweep over a DC analysis; ngspice: .dc)."""
    stop = -1 + 5e-3 * (points - 1)
    tevo = ['Vdc:V1 in gnd U="Vin"', 'R:R1 in a R="100"', f'Diode:D1 gnd a {tevo_params(DIODE)}',
            '.DC:DC1',
            f'.SW:SW1 Sim="DC1" Type="lin" Param="Vin" Start="-1" Stop="{stop:g}" '
            f'Points="{points}"']
    spice = ['* diode sweep', SPICE_HEAD, 'V1 in 0 0', 'R1 in a 100', 'D1 a 0 dm', DIODE_SPICE,
             f'.dc V1 -1 {stop:g} 5m', '.end']
    probes = [('a', v) for v in (-1, 0.3, 0.6, 0.7, 1, 2, stop)]
    return DeviceCase('DC sweep', f'diode, {points:,} points', '1 diode', tevo, spice, None,
                      voltages_at(probes, 1e-5, 1e-4, 'V'))


def bjt_array(count=10000):
    """DC operating point: npn transistors, every base at one 0.65 V source, every emitter at
    ground, each collector through its own 2.2k from 5 V."""
    tevo = ['Vdc:VCC vcc gnd U="5"', 'Vdc:VB b gnd U="0.65"']
    spice = ['* BJT array', SPICE_HEAD, 'VCC vcc 0 5', 'VB b 0 0.65', NPN_SPICE]
    for i in range(1, count + 1):
        tevo += [f'R:RC{i} vcc c{i} R="2.2k"', f'BJT:Q{i} b c{i} gnd gnd {NPN_TEVO}']
        spice += [f'RC{i} vcc c{i} 2.2k', f'Q{i} c{i} b 0 qn']
    tevo.append('.DC:DC1')
    spice += ['.op', '.end']
    return DeviceCase('DC', 'BJTs with collector resistors', f'{count:,} BJTs', tevo, spice, None,
                      operating_point(['c1', f'c{count // 2}', f'c{count}'], 1e-4, 1e-4), runs=3)


def ring_stop(inverters):
    """The stop time of a BSIM3 ring's transient: the kick let go at 1 ns, each inverter passes an
    edge in about 0.4 ns, so that an edge runs a little more than once round the ring."""
    return (2 + 0.5 * inverters) * 1e-9


def cases(large=False):
    """Every device case; large: also the chains and rings of 1,000 stages, whose runs take
    longer than half a minute, the designer's HICUM amplifier chain of 100 stages and the 10,000
    inverters (of one size and of their own sizes) and HICUM stages."""
    yield bjt_chain()
    yield mos_ring(101, 45e-9)
    yield mos_ring(501, 120e-9)
    yield bsim3_ring()
    yield bsim4_ring()
    yield ekv_ring()
    yield hicum_chain()
    yield hicum2_chain('hicumL2V2p1', 'hicumL2V2p1_parameters.cpp', 'v2.1')
    # v2.22's defaults have junction capacitances of 1e-20 F and no series resistances (with them
    # neither program gets the chain's first point): the v2.1 table's values of the parameters the
    # two share, but for vpts, whose 1000 lies outside v2.22's range
    v21, v22 = (hicum2_defaults(table)
                for table in ('hicumL2V2p1_parameters.cpp', 'hic2_full_parameters.cpp'))
    yield hicum2_chain('hic2_full', 'hic2_full_parameters.cpp', 'v2.22',
                       {name: value for name, value in v21.items()
                        if name in v22 and name not in ('vpts', 'fdqr0')})
    # v2.23 has v2.22's parameters and defaults: the same values
    v23 = hicum2_defaults('hicumL2V2p23_parameters.cpp')
    yield hicum2_chain('hicumL2V2p23', 'hicumL2V2p23_parameters.cpp', 'v2.23',
                       {name: value for name, value in v21.items()
                        if name in v23 and name not in ('vpts', 'fdqr0')})
    # v2.24 has v2.23's parameters: the same values
    v24 = hicum2_defaults('hicumL2V2p24_parameters.cpp')
    yield hicum2_chain('hicumL2V2p24', 'hicumL2V2p24_parameters.cpp', 'v2.24',
                       {name: value for name, value in v21.items()
                        if name in v24 and name not in ('vpts', 'fdqr0')})
    # v2.31n has v2.24's parameters and fifteen more: the same values; its answers are ngspice's
    for stages in (10, 100):
        yield hicum2_chain('hicumL2V2p31n', 'hicumL2V2p31n_parameters.cpp', 'v2.31n',
                           hicum231_given(), stages, compared=True)
    # the designer's chain: 30 stages, and 100 (a run of tevosim about 50 s) among the large
    for stages in (30, 100) if large else (30,):
        yield hicum2_amplifier_chain(stages)
    yield diode_bridges()
    yield diode_sweep()
    yield bjt_array()
    yield mos_ring(101, 45e-9, matched=True)
    # chains and rings of 10 to 1,000 stages of compact-model devices
    sizes = (10, 100, 1000) if large else (10, 100)
    for n in sizes:
        yield bsim3_inverters(n)
    for n in sizes:
        yield bsim3_chain(n)
    for n in sizes:
        yield bsim3_ring_op(n + 1)
    # the balanced point only at 11 inverters: see bsim3_ring_op
    yield bsim3_ring_op(11, kick=False)
    for n in sizes:
        yield bsim3_ring(n + 1, ring_stop(n + 1))
    for n in sizes:
        yield bsim4_chain(n)
    yield bsim4_chain(50, rdsmod=1)
    # the logic chain at 10 stages only: ngspice does not find the operating point of 100 within
    # 20 minutes (its Gmin stepping), nor tevosim when this was written
    yield hicum2_cml(10)
    # the rings of 101 at about the same accuracy on both sides
    yield bsim3_ring(101, ring_stop(101), matched=True)
    yield bsim4_ring_matched(101)
    # the cost of many instances: 20,000 BSIM3 devices of two parameter sets, the same each of
    # its own width, 10,000 HICUM level 2 stages (a run of ngspice takes from 5 to 20 s)
    if large:
        yield bsim3_inverters(10000)
        yield bsim3_inverters(10000, sized=True)
        yield hicum2_chain_op(10000)


# ---- two builds side by side -------------------------------------------------------------------

def timed_run(program, netlist, result):
    """One run of a tevosim build: its user and system seconds and what it said on stderr; None
    for the seconds where it failed."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run([program, netlist, '-o', result], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, check=False)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    seconds = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
    return (seconds if done.returncode == 0 else None), done.stderr


def build_columns(seconds, counts):
    """Steps, rejected steps and time of one build's runs of a case."""
    steps, rejected = ((f'{counts[0]:9,}', f'{counts[1]:8,}') if counts
                       else (f'{"-":>9}', f'{"-":>8}'))
    time = f'{statistics.median(seconds):8.3f}' if seconds else f'{"FAILED":>8}'
    return f'{steps} {rejected} {time}'


def side_by_side(args):
    """The rings and chains of cases() through both builds, alternating which runs first."""
    head = (f'{"analysis":10} {"circuit":44} {"size":15} {"steps":>9} {"rejected":>8} '
            f'{"before":>8} {"steps":>9} {"rejected":>8} {"after":>8} {"ratio":>7}  results')
    print(f'Rings and chains, before ({args.before}) and after ({args.tevosim}); times are '
          f'medians of up to {args.runs} runs, user and system seconds.')
    print(head)
    print('-' * len(head))
    folder = tempfile.mkdtemp(prefix='tevo-devices-')
    try:
        for case in cases(args.large):
            title = f'{case.analysis} {case.circuit} {case.size}'
            if ('ring' not in case.circuit and 'chain' not in case.circuit) or \
                    (args.only and args.only not in title):
                continue
            netlist = os.path.join(folder, 'case.net')
            with open(netlist, 'w') as f:
                f.write('\n'.join(case.tevo) + '\n')
            builds = {'before': args.before, 'after': args.tevosim}
            seconds = {label: [] for label in builds}
            said = {}
            for run in range(min(args.runs, case.runs or args.runs)):
                order = list(builds.items())
                for label, program in order if run % 2 == 0 else reversed(order):
                    took, said[label] = timed_run(program, netlist,
                                                  os.path.join(folder, f'{label}.dat'))
                    if took is not None:
                        seconds[label].append(took)
            counts = {label: tevo_counts(said.get(label, ''), case.stop) for label in builds}
            medians = {label: statistics.median(t) for label, t in seconds.items() if t}
            ratio = (f'{medians["after"] / medians["before"]:6.2f}x' if len(medians) == 2
                     else f'{"-":>7}')
            same = filecmp.cmp(*(os.path.join(folder, f'{label}.dat') for label in builds),
                               shallow=False) if all(seconds.values()) else False
            print(f'{case.analysis:10} {case.circuit:44} {case.size:15} '
                  f'{build_columns(seconds["before"], counts["before"])} '
                  f'{build_columns(seconds["after"], counts["after"])} {ratio}  '
                  f'{"identical" if same else "differ"}', flush=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(description='Two tevosim builds on the rings and chains.')
    p.add_argument('--before', required=True, help='the tevosim build before the change')
    p.add_argument('--tevosim', required=True, help='the tevosim build after it')
    p.add_argument('--runs', type=int, default=3, help='runs of each build per case (default 3)')
    p.add_argument('--only', default='', help='only the cases whose analysis, circuit or size '
                   'has WORD')
    p.add_argument('--large', action='store_true', help='also the rings and chains of 1,000 '
                   'stages')
    args = p.parse_args()
    if args.runs < 1:
        p.error('--runs must be at least 1')
    for program in (args.before, args.tevosim):
        if not shutil.which(program):
            sys.exit(f'compare_devices: {program} not found')
    args.before = os.path.abspath(shutil.which(args.before))
    args.tevosim = os.path.abspath(shutil.which(args.tevosim))
    side_by_side(args)


if __name__ == '__main__':
    sys.dont_write_bytecode = True
    main()
