"""The circuits of compare.py whose sources have edges: a square wave into an RC for 200 periods,
a boost converter, a MOSFET sample-and-hold, a 50 MHz clock into an RC for a millisecond and a
pulse of 20 ns into an RC, narrower than the steps its output times allow. Each is compared as a
device circuit (compare_devices.py): steps, rejected steps, Newton iterations and times of both
programs, and the answers: against ngspice's where the two should agree, against the closed form
for the pulse (ngspice at its defaults is some 20 % off it there)."""

import math

import compare_devices as devices

# A level-1 NMOS pass transistor (compare_devices.py's) and a junction diode.
NMOS = devices.mos(False)
DIODE = devices.DIODE


def rc(tevo_source, spice_source, r, c, stop, points, check, name, size, runs=None):
    """Transient: a source at in, r from in to out, c from out to ground."""
    tevo = [tevo_source, f'R:R1 in out R="{r}"', f'C:C1 out gnd C="{c}"']
    spice = [f'* {name}', devices.SPICE_HEAD, spice_source, f'R1 in out {r}', f'C1 out 0 {c}']
    lines = devices.tran(stop, points)
    tevo.append(lines[0])
    spice += [lines[1], '.end']
    return devices.DeviceCase('transient', name, size, tevo, spice, stop, check, runs)


def square_wave():
    """1 V, 1 kHz, edges of 1 us into 1 kOhm and 10 uF for 200 periods, an output every 50 us."""
    return rc('Vrect:VS in gnd U="1" TH="0.5 ms" TL="0.5 ms" Tr="1 us" Tf="1 us"',
              'VS in 0 PULSE(0 1 0 1u 1u 0.499m 1m)', '1k', '10u', 0.2, 4001,
              devices.voltages_at([('out', t) for t in (0.1, 0.1505, 0.2)], 1e-3, 0.0),
              'square wave into an RC, 4001 points', '200 periods')


def clock():
    """1 V, 50 MHz, edges of 1 ns into 1 kOhm and 1 pF for a millisecond (50,000 periods): its
    steps are those the edges ask for, millions of them."""
    return rc('Vrect:VS in gnd U="1" TH="10 ns" TL="10 ns" Tr="1 ns" Tf="1 ns"',
              'VS in 0 PULSE(0 1 0 1n 1n 9n 20n)', '1k', '1p', 1e-3, 1001,
              devices.voltages_at([('out', t) for t in (0.5e-3, 1e-3)], 5e-3, 0.0),
              '50 MHz clock into an RC, 1001 points', '50,000 periods', runs=1)


def closed_form(name, probes, exact, reltol):
    """tevosim's voltages of node name at the probe times against exact(t), within reltol of it;
    ngspice's beside them."""
    def check(tevo, spice):
        rows = [(f'{name} at {devices.eng(t, "s")} (closed form {exact(t):.4g} V, ngspice '
                 f'{devices.at(spice["axis"], devices.node(spice, name), t):.4g} V)',
                 devices.at(tevo['axis'], devices.node(tevo, name), t), exact(t),
                 reltol * abs(exact(t))) for t in probes]
        return devices.verdict(rows, 'mV', 1e3)
    return check


def narrow_pulse():
    """5 V for 20 ns (edges of 1 ns) at 3.3 us into 1 kOhm and 100 pF, an output every us: the
    steps the output times allow (50 ns) are longer than the pulse."""
    tau, level, t1, t2, edge = 1e-7, 5.0, 3.3e-6, 3.32e-6, 1e-9

    def exact(t):
        # the response to the four ramps of the trapezoid, each from its own start
        def ramp(start, slope):
            x = t - start
            return slope * (x + tau * math.expm1(-x / tau)) if x > 0 else 0.0
        s = level / edge
        return ramp(t1, s) - ramp(t1 + edge, s) - ramp(t2 - edge, s) + ramp(t2, s)
    return rc(f'Vpulse:VP in gnd U1="0" U2="5" T1="3.3 us" T2="3.32 us" Tr="1 ns" Tf="1 ns"',
              'VP in 0 PULSE(0 5 3.3u 1n 1n 18n 1)', '1k', '100p', 10e-6, 11,
              closed_form('out', [4e-6], exact, 0.01), '20 ns pulse into an RC, 11 points',
              '1 pulse')


def boost():
    """A boost converter: 5 V through 10 uH into a switch to ground, 100 kHz at half duty, a
    diode to 10 uF and 10 Ohm, for 100 periods. The switches differ (tevosim's swings its
    resistance over 50 ns, ngspice's at a threshold of its control), so the output within 2 %."""
    d = devices.tevo_params(DIODE)
    tevo = ['Vdc:VIN in gnd U="5"', 'L:L1 in sw L="10u"',
            'Switch:S1 sw gnd init="off" time="[5u; 5u]" Ron="0.01" Roff="1e6"',
            f'Diode:D1 out sw {d}', 'C:C1 out gnd C="10u"', 'R:RL out gnd R="10"']
    spice = ['* boost converter', devices.SPICE_HEAD, 'VIN in 0 5', 'L1 in sw 10u',
             'VCTL ctl 0 PULSE(0 1 5u 50n 50n 4.95u 10u)', 'S1 sw 0 ctl 0 swm',
             '.model swm sw vt=0.5 vh=0 ron=0.01 roff=1e6', devices.DIODE_SPICE, 'D1 sw out dm',
             'C1 out 0 10u', 'RL out 0 10']
    stop = 1e-3
    lines = devices.tran(stop, 1001)
    tevo.append(lines[0])
    spice += [lines[1], '.end']
    check = devices.voltages_at([('out', t) for t in (0.5e-3, 1e-3)], 0.0, 0.02)
    return devices.DeviceCase('transient', 'boost converter, 1001 points', '100 periods', tevo,
                              spice, stop, check)


def sample_and_hold():
    """A 1 V, 1 kHz sine sampled by a level-1 NMOS (bulk at -2 V) onto 1 nF, its gate at 5 V for
    2 us of every 10 us (edges of 10 ns), for a millisecond."""
    nm = devices.tevo_params(NMOS)
    tevo = ['Vac:VIN in gnd U="1" f="1 kHz"', 'Vdc:VB vb gnd U="-2"',
            'Vrect:VG g gnd U="5" TH="2 us" TL="8 us" Tr="10 ns" Tf="10 ns"',
            f'MOSFET:M1 g hold in vb {nm} Type="nfet" {devices.MOS_SIZE}',
            'C:CH hold gnd C="1n"']
    spice = ['* MOSFET sample-and-hold', devices.SPICE_HEAD, 'VIN in 0 SIN(0 1 1k)', 'VB vb 0 -2',
             'VG g 0 PULSE(0 5 0 10n 10n 1.99u 10u)',
             f'.model nm nmos (level=1 {devices.spice_params(NMOS)})',
             f'M1 hold g in vb nm {devices.MOS_SIZE_SPICE}', 'CH hold 0 1n']
    stop = 1e-3
    lines = devices.tran(stop, 1001)
    tevo.append(lines[0])
    spice += [lines[1], '.end']
    check = devices.voltages_at([('hold', t) for t in (0.25e-3, 0.5e-3, 0.75e-3, 1e-3)], 5e-3,
                                0.0)
    return devices.DeviceCase('transient', 'MOSFET sample-and-hold, 1001 points', '100 samples',
                              tevo, spice, stop, check)


def cases():
    yield narrow_pulse()
    yield square_wave()
    yield boost()
    yield sample_and_hold()
    yield clock()
