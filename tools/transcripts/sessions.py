"""Deterministic console sessions for the transcript recorder.

Every session is a name, the lines typed at the console, the start-up file
variant and any extra files placed in the working directory beside the
example files. The same seed always gives the same sessions, so two
revisions of the program can be fed identical input and their console
output compared byte for byte.
"""

import random

ARBI_PROPELLER = [
    "ARBI", "2", "50", "0.9", "0.13", "10",
    "0.15  0.080  58.8", "0.25  0.100  44.7", "0.35  0.115  35.3",
    "0.45  0.120  28.8", "0.55  0.118  24.2", "0.65  0.112  20.9",
    "0.75  0.103  18.3", "0.85  0.090  16.2", "0.95  0.070  14.6",
    "1.00  0.050  13.9", "n",
]

# Windmill-like rotor: three blades, negative pitch at the tip.
ARBI_WINDMILL = [
    "ARBI", "3", "10", "5.0", "0.5", "6",
    "0.10 0.10 20.0", "0.30 0.09 8.0", "0.50 0.07 2.0",
    "0.70 0.055 -1.0", "0.90 0.045 -2.5", "1.00 0.04 -3.0", "n",
]

# Extra files placed beside the examples: damaged or unusual inputs.
EXTRA_FILES = {
    "bad_nacelle.dat": "0.3 abc\n0.0 0.0\n",
    "neg_nacelle.dat": "0.3 -0.1\n0.0 0.0\n0.5 0.02\n1.0 0.0\n",
    "short_nacelle.dat": "0.3 0.06\n",
    "empty.dat": "",
    "bad_slip.dat": " 0.5 1.0 0.0\n 0.4 1.0 0.0\n 0.3 1.0 0.0\n",
    "one_slip.dat": " 0.5 1.1 0.2\n",
    "text_slip.dat": " radius axial tangential\n",
    "truncated.rst": " Example propeller\n 30 2\n 1.22599995 340.000000\n",
    "garbage.rst": "hello\nworld\n",
}

DEF_VARIANTS = {
    "def": None,  # the example start-up file as it is
    "nodef": "",  # no start-up file at all
    "shortdef": "1.226\n1.78E-05\n340.0\n6.28\n",
    "baddef": "1.226\nabc\n",
    "gm_rigid_duct": None,  # built from the example file below
    "stations20": None,
    "stations40": None,
    "stations3": None,
    "stride0": None,
    "badslope": None,
    "stations41": None,
}


def defaults_text(example_def, variant):
    """Start-up file contents for a variant, or None for no file."""
    lines = example_def.splitlines()

    def with_values(changes):
        out = list(lines)
        for index, value in changes.items():
            rest = out[index].split(None, 1)
            out[index] = value + ("    " + rest[1] if len(rest) > 1 else "")
        return "\n".join(out) + "\n"

    if variant == "def":
        return example_def
    if variant == "nodef":
        return None
    if variant == "gm_rigid_duct":
        return with_values({16: "T", 17: "F", 18: "T"})
    if variant == "stations20":
        return with_values({14: "20", 15: "1"})
    if variant == "stations40":
        return with_values({14: "40", 15: "5"})
    if variant == "stations3":
        return with_values({14: "3"})
    if variant == "stations41":
        return with_values({14: "41"})
    if variant == "stride0":
        return with_values({15: "0"})
    if variant == "badslope":
        return with_values({3: "-1.0", 8: "0.0"})
    return DEF_VARIANTS[variant]


BAD_NUMBERS = ["abc", "1e99", "-5", "/", "", "1,2", "nan", "0", "1.5.2", "+", "3*2"]
ALTITUDES = ["-1", "0", "2", "2.5", "11.5", "40", "74", "100", "abc\n3", "/"]


class Gen:
    def __init__(self, seed):
        self.r = random.Random(seed)

    def pick(self, seq):
        return seq[self.r.randrange(len(seq))]

    def maybe(self, p):
        return self.r.random() < p

    def number(self, lo, hi, digits=3):
        return f"{self.r.uniform(lo, hi):.{digits}f}"

    # --- top-level pieces ---------------------------------------------
    def rotor(self):
        k = self.r.randrange(6)
        if k == 0:
            return list(ARBI_WINDMILL)
        if k == 1:
            return ["LOAD", "propeller.rst"]
        if k == 2:
            # the example propeller with other blade counts and speeds
            lines = list(ARBI_PROPELLER)
            lines[1] = self.pick(["1", "3", "4", "0\n2"])
            lines[2] = self.pick(["30", "80", "abc\n60"])
            return lines
        if k == 3:
            lines = list(ARBI_PROPELLER)
            lines[-1] = "y\n3\n0.35 0.12 36.0\n11\n0"
            return lines
        return list(ARBI_PROPELLER)

    def fluid(self):
        k = self.r.randrange(6)
        if k == 0:
            return ["ATMO", self.pick(ALTITUDES)]
        if k == 1:
            return ["VSOU", self.number(250, 400, 1)]
        if k == 2:
            return ["DENS", self.number(0.5, 1.3)]
        if k == 3:
            return ["VISC", "1.5e-5"]
        if k == 4:
            return ["DUCT", self.pick(["1.1", "0.9", "-1\n0\n1.05"])]
        return ["ATMO", self.number(0, 12, 2)]

    def aero(self):
        lines = ["AERO"]
        for _ in range(self.r.randrange(1, 5)):
            k = self.r.randrange(8)
            if k == 0:
                lines += ["LIFT", self.number(-3, 1, 1), self.pick(["6.0", "-1\n5.8", "/"]),
                          self.number(1.0, 1.6, 2), self.number(-0.8, -0.2, 2), "-0.08"]
            elif k == 1:
                lines += ["DRAG", self.number(0.008, 0.02, 4), "0.4", "0.005",
                          self.pick(["300000", "0\n250000", "/"]), "-0.5"]
            elif k == 2:
                lines += ["REFL"]
            elif k == 3:
                lines += ["DISP"]
            elif k == 4:
                lines += ["PLOT", self.pick(["0", "0.5", "0.7", "abc\n0.3"])]
            elif k == 5:
                lines += ["WRIT", self.pick(["aero.txt", "\naero2.txt"])]
            elif k == 6:
                lines += ["?"]
            else:
                lines += [self.pick(["XYZZ", "lift", "disp", "12"])]
        lines += [""]
        return lines

    # --- OPER pieces ----------------------------------------------------
    def oper_command(self):
        k = self.r.randrange(22)
        if k == 0:
            return ["ADVA", self.number(0.05, 0.4)]
        if k == 1:
            return ["RPM", self.number(1500, 4000, 0)]
        if k == 2:
            return ["THRU", self.number(200, 1500, 0),
                    self.pick(["P", "R", "D\n2600", "x\nR", "D\n-5\n2400"])]
        if k == 3:
            return ["TORQ", self.number(50, 300, 1), self.pick(["P", "R", "D\n2500"])]
        if k == 4:
            return ["POWE", self.number(10000, 80000, 0), self.pick(["P", "R", "D\n2700"])]
        if k == 5:
            return ["FORM"]
        if k == 6:
            return ["WAKE"]
        if k == 7:
            return ["TERS"]
        if k == 8:
            return ["DISP"]
        if k == 9:
            return ["VELO", self.pick(["40", "60", "-3", "abc\n45"])]
        if k == 10:
            return ["ANGL", self.number(-5, 5, 2)]
        if k == 11:
            return ["ADDC"]
        if k == 12:
            return ["CASE", self.pick(["1", "0", "9\n1", "2"])]
        if k == 13:
            return ["CLRC"]
        if k == 14:
            return ["NAME", self.pick(["Case A", "A very long case name that exceeds thirty-two"])]
        if k == 15:
            return ["XPAX", self.number(0.2, 0.4, 2)]
        if k == 16:
            return ["WRIT", self.pick(["report.txt", "\nreport2.txt"])]
        if k == 17:
            return ["PLOT"] + self.plot_choice()
        if k == 18:
            return ["SIZE", self.number(4, 10, 1)]
        if k == 19:
            return ["HARD"]
        if k == 20:
            return ["?"]
        return [self.pick(["BOGU", "adva", "RPM2", "0.2"])]

    def plot_choice(self):
        k = self.r.randrange(6)
        if k == 0:
            return ["0"]
        if k == 1:
            return ["1", self.pick(["A", "L", "U", "Q\nA"])]
        if k == 2:
            return ["2", "n"]
        if k == 3:
            return ["2", "y"]
        if k == 4:
            return ["3", self.pick(["5", "40\n6", "1\n4"]),
                    self.pick(["0.1", "1500"]), self.pick(["0.3", "3000", "0.1"]),
                    self.pick(["y\n2", "n", "n\nn"])]
        return ["4"]

    def oper(self):
        lines = ["OPER"]
        for _ in range(self.r.randrange(1, 9)):
            lines += self.oper_command()
        lines += [""]
        return lines

    def extras(self):
        k = self.r.randrange(12)
        if k == 0:
            return ["NACE", self.pick(["nacelle.dat", "missing.dat", "bad_nacelle.dat",
                                       "neg_nacelle.dat", "short_nacelle.dat", "empty.dat"])]
        if k == 1:
            return ["VLOA", self.pick(["slipstream.dat", "bad_slip.dat", "one_slip.dat",
                                       "text_slip.dat", "missing.dat"]),
                    self.pick(["1", "0.5"]), self.pick(["0", "1", "-1"])]
        if k == 2:
            return ["VSAV", "saved.slip"]
        if k == 3:
            return ["SAVE", self.pick(["rotor.rst", ""])]
        if k == 4:
            return ["LOAD", self.pick(["propeller.rst", "truncated.rst", "garbage.rst",
                                       "missing.rst"])]
        if k == 5:
            return ["WAKR", self.pick(["0.1", "-0.1\n0.05"])]
        if k == 6:
            return ["INTE", "0.3", "0.5", "0.4", "0.9", "0", self.pick(["n", "y\ninte.txt"])]
        if k == 7:
            return ["VCLR"]
        if k == 8:
            return ["RESE"]
        if k == 9:
            return ["VRAT", "1.2"]
        if k == 10:
            return [self.pick(["DESI", "BEND", "JMAP", "NOIS", "HARD"])]
        return [self.pick(["?", "", "HELLO", "quit", "Q"])]

    def session(self):
        lines = []
        if self.maybe(0.3):
            lines += self.fluid()
        if self.maybe(0.9):
            lines += self.rotor()
        for _ in range(self.r.randrange(0, 4)):
            k = self.r.randrange(4)
            if k == 0:
                lines += self.fluid()
            elif k == 1:
                lines += self.aero()
            elif k == 2:
                lines += self.extras()
            else:
                lines += self.oper()
        lines += self.oper()
        if self.maybe(0.3):
            lines += self.extras() + self.oper()
        if self.maybe(0.85):
            lines += ["QUIT"]
        elif self.maybe(0.5):
            # end of input at an arbitrary prompt
            lines = lines[: self.r.randrange(1, len(lines) + 1)]
        return "\n".join(lines) + "\n"


def hand_written():
    """Sessions aimed at one behaviour each."""
    p = ARBI_PROPELLER
    s = {}
    s["top_help_quit"] = ["?", "QUIT"]
    s["top_unknown_words"] = ["", "xyzz", "AER", "ATMOSPHERE", "123", " ATMO", "QUIT"]
    s["top_end_of_input"] = ["?"]
    s["top_empty_input"] = []
    for i, h in enumerate(ALTITUDES):
        s[f"atmo_{i:02d}"] = ["ATMO", h, "QUIT"]
    s["fluid_setters"] = ["VSOU", "330", "DENS", "1.1", "VISC", "1.7e-5", "ATMO", "3", "QUIT"]
    s["duct_toggle"] = ["VRAT", "DUCT", "1.2", "VRAT", "0\n1.1", "DUCT", "VRAT", "QUIT"]
    s["no_rotor_commands"] = ["WAKR", "NACE", "INTE", "SAVE", "x.rst", "VSAV", "x.sl",
                             "OPER", "ADVA", "DISP", "WRIT", "PLOT", "CASE", "ADDC", "", "QUIT"]
    s["aero_all"] = ["AERO", "?", "DISP", "LIFT", "-2", "5.9", "1.4", "-0.6", "-0.05",
                     "DRAG", "0.01", "0.45", "0.005", "250000", "-0.45", "REFL", "REFL",
                     "WRIT", "aero.txt", "PLOT", "0.5", "NOPE", "", "QUIT"]
    s["oper_all_propeller"] = p + ["OPER", "?", "ADVA", "0.12", "ADVA", "0.2", "RPM", "2500",
                                   "THRU", "800", "R", "TORQ", "150", "P", "POWE", "40000", "D",
                                   "2700", "ADDC", "ADVA", "0.25", "ADDC", "CASE", "1", "DISP",
                                   "TERS", "DISP", "TERS", "NAME", "Propeller case", "WRIT",
                                   "rep.txt", "", "QUIT"]
    s["oper_sens"] = p + ["OPER", "SENS", "ADVA", "0.2", "SENS", "n", "THRU", "800", "R",
                          "SENS", "y", "sens.txt", "POWE", "40000", "P", "SENS", "n", "FORM",
                          "WAKE", "ADVA", "0.2", "SENS", "n", "VELO", "40", "SENS", "", "QUIT"]
    for form in ("pot", "gm"):
        for wake in ("free", "rigid"):
            for duct in ("free_tip", "duct"):
                lines = list(p)
                if duct == "duct":
                    lines = ["DUCT", "1.1"] + lines
                lines += ["OPER"]
                if form == "gm":
                    lines += ["FORM"]
                if wake == "rigid":
                    lines += ["WAKE"]
                lines += ["ADVA", "0.15", "ADVA", "0.22", "THRU", "600", "P", "POWE",
                          "30000", "R", "TORQ", "120", "D", "2400", "DISP", "", "QUIT"]
                s[f"combo_{form}_{wake}_{duct}"] = lines
    s["nacelle"] = p + ["NACE", "nacelle.dat", "OPER", "ADVA", "0.2", "", "QUIT"]
    s["nacelle_errors"] = p + ["NACE", "missing.dat", "NACE", "bad_nacelle.dat", "NACE",
                               "neg_nacelle.dat", "NACE", "empty.dat", "NACE",
                               "short_nacelle.dat", "QUIT"]
    s["slipstream"] = p + ["VLOA", "slipstream.dat", "1", "1", "OPER", "ADVA", "0.2", "PLOT",
                           "4", "", "VSAV", "out.slip", "VCLR", "OPER", "PLOT", "4", "", "QUIT"]
    s["slipstream_errors"] = p + ["VLOA", "missing.dat", "VLOA", "bad_slip.dat", "VLOA",
                                  "one_slip.dat", "1", "0", "VLOA", "text_slip.dat", "VLOA",
                                  "slipstream.dat", "1e30", "1e30", "QUIT"]
    s["vsav_before_solution"] = p + ["VSAV", "x.slip", "QUIT"]
    # SAVE keeps only a solution of the current inputs: solve again after VLOA.
    s["save_load_roundtrip"] = p + ["OPER", "ADVA", "0.2", "", "VLOA", "slipstream.dat", "1",
                                    "0", "OPER", "ADVA", "0.2", "", "SAVE", "r.rst", "ARBI", "1", "10", "1", "0.1", "3",
                                    "0.2 0.1 30", "0.6 0.1 20", "1.0 0.05 10", "n", "LOAD",
                                    "r.rst", "OPER", "ADVA", "0.2", "", "QUIT"]
    s["load_errors"] = ["LOAD", "missing.rst", "LOAD", "truncated.rst", "LOAD", "garbage.rst",
                        "LOAD", "", "propeller.rst", "OPER", "DISP", "ADVA", "0.2", "", "QUIT"]
    s["sweep_and_cases"] = p + ["OPER", "PLOT", "3", "6", "0.1", "0.3", "y", "1", "CASE", "3",
                                "PLOT", "2", "y", "PLOT", "3", "5", "1500", "3000", "n", "PLOT",
                                "3", "1", "2", "0.2", "0.2", "PLOT", "1", "L", "", "QUIT"]
    s["sweep_vsou_altitude"] = p + ["VSOU", "330", "OPER", "ADVA", "0.2", "ADDC", "2",
                                    "PLOT", "3", "4", "0.1", "0.3", "y", "", "QUIT"]
    s["inte"] = p + ["INTE", "0.2", "0.1", "0.5", "0.4", "1.2", "0.95", "abc", "0",
                     "y", "inte.txt", "QUIT"]
    s["arbi_bad_input"] = ["ARBI", "0", "-1", "2", "abc", "50", "0.9", "1.0", "0.9", "0.1",
                           "2", "45", "5", "0.1 0.1 40", "0.3 0.1 30", "0.25 0.1 30",
                           "0.5 0.1 20", "0.7 0.1 15", "1.1 0.1 10", "1.0 0.1 10", "y", "9", "2",
                           "0.35 0.12 31", "0", "QUIT"]
    s["rese_after_rotor"] = p + ["RESE", "OPER", "ADVA", "0.2", "", "QUIT"]
    s["windmill"] = ARBI_WINDMILL + ["AERO", "REFL", "", "OPER", "ADVA", "0.3", "ADVA", "0.5",
                                     "FORM", "ADVA", "0.5", "", "QUIT"]
    s["stubs_and_hard"] = p + ["DESI", "BEND", "JMAP", "NOIS", "HARD", "HARD", "QUIT"]
    s["unconverged_thrust"] = p + ["OPER", "THRU", "1e6", "P", "THRU", "1e6", "R", "POWE",
                                   "-1e7", "P", "", "QUIT"]
    s["bad_numbers_everywhere"] = p + ["OPER"] + sum(
        [["ADVA", b, "0.2"] for b in BAD_NUMBERS], []) + ["", "QUIT"]
    # The command-word limit of each menu loop.
    s["limit_top"] = ["ZZZZ"] * 12346
    s["limit_aero"] = ["AERO"] + ["ZZZZ"] * 12346
    s["limit_oper"] = p + ["OPER"] + ["ZZZZ"] * 12346
    return {k: "\n".join(v) + ("\n" if v else "") for k, v in s.items()}


def all_sessions(count=300, seed=20261215):
    """(name, input text, start-up variant) for every session."""
    out = []
    for name, text in hand_written().items():
        out.append((name, text, "def"))
    variants = [v for v in DEF_VARIANTS if v != "def"]
    for i, v in enumerate(variants):
        out.append((f"startup_{v}", "\n".join(ARBI_PROPELLER + ["OPER", "ADVA", "0.2", "",
                                                                "RESE", "QUIT"]) + "\n", v))
    g = Gen(seed)
    for i in range(count):
        variant = "def" if g.maybe(0.8) else g.pick(["gm_rigid_duct", "stations20",
                                                     "stations40", "nodef"])
        out.append((f"gen_{i:03d}", g.session(), variant))
    return out
