"""The single-point faults of the mutation probe (see mutants.py).

Each entry: a unique name (folder-what), the file, the exact original text
(it must occur exactly once in the file), its faulty replacement, and one line
on what the fault is. Keep originals short but unique; when the code moves on,
the probe names the entries that no longer fit.

Every fault listed here is caught by a test that means it. Faults found to be
equivalent (no observable effect) are left out, with the reason:
- the explicit x term of the design helix row's far-wake radius derivative
  ("+ wa / wt" in assembleDesignSystem): it multiplies the sensitivities of
  the far-wake radius to the circulation and to lw, which vanish to first
  order (the stream-tube mass balance changes with the blade and far-wake
  axial velocities together). On the test designs the dropped term is below
  4e-7 in entries up to 14: it changes a Newton step far below the design
  tolerance, and never the converged design, whose residual holds the term.
- the factor 2 of the term 2 v.M' in the second rate of the approach Mach
  number (sourceTerms): v.M' = -v.A/a is zero for a source that turns at a
  constant rate and flies straight, so the factor multiplies zero.
"""


def fault(name, file, original, replacement, what):
    return {"name": name, "file": file, "original": original, "replacement": replacement,
            "what": what}


SECTION = "src/model/aero/section.cpp"
WAKE = "src/model/oper/wake.cpp"
WAKE_H = "src/model/oper/wake.h"
FORCES = "src/model/oper/forces.cpp"
SOLVER = "src/model/oper/solver.cpp"
POTENTIAL = "src/model/oper/potential.cpp"
DESIGN = "src/model/design/design.cpp"
OPMAP = "src/model/map/opmap.cpp"
STRUCTURE = "src/model/bend/structure.cpp"
BEND_REPORT = "src/menus/bend/report.cpp"
SIGNATURE = "src/model/noise/signature.cpp"
STATIONS = "src/model/geometry/stations.cpp"
NACELLE = "src/model/geometry/nacelle.cpp"
ATMOSPHERE = "src/model/fluid/atmosphere.cpp"
SPLINE = "src/numeric/spline.cpp"
PERIODIC = "src/numeric/periodic.cpp"
BLKSOLV = "src/numeric/blksolv.cpp"
PIVSOLVE = "src/numeric/pivsolve.cpp"
ARROWSOLVE = "src/numeric/arrowsolve.cpp"
MAP_THREADS = "src/model/map/map_threads.cpp"
RESTART = "src/io/restart.cpp"
STRUCTURAL = "src/io/structural.cpp"
SLIPSTREAM = "src/io/slipstream_file.cpp"

FAULTS = [
    # --- aero: section relations --------------------------------------------
    fault("aero-pg-slope-dropped-p", SECTION,
          "c.pW = 0.5f * c.p * c.p * c.p * m2W;",
          "c.pW = 0.5f * c.p * c.p * m2W;",
          "Prandtl-Glauert factor's W-derivative one factor P short"),
    fault("aero-upper-stall-clw-sign", SECTION,
          "clW = -(2.0f * sd * da / c.d * (-da * c.dW / c.d - c.a4W) / c.d);",
          "clW = (2.0f * sd * da / c.d * (-da * c.dW / c.d - c.a4W) / c.d);",
          "sign of dCL/dW in the upper stall rounding"),
    fault("aero-drag-re-unit", SECTION,
          "cdRe = cd * s.reynoldsExp / re;",
          "cdRe = cd * s.reynoldsExp * re;",
          "dCD/dRe multiplied by Re instead of divided"),
    fault("aero-stall-width-half", SECTION,
          "s.alphaStallWidth = 2.0f * s.clStallDelta / s.liftSlope;",
          "s.alphaStallWidth = s.clStallDelta / s.liftSlope;",
          "stall rounding band half as wide"),
    fault("aero-polar-no-reynolds", SECTION,
          "return (s.cdMin + s.dCdDCl2 * dc * dc) * f;",
          "return (s.cdMin + s.dCdDCl2 * dc * dc);",
          "drag polar without its Reynolds-number factor"),
    # --- oper: wake, influence, forces, Newton rows ---------------------------
    fault("oper-inflow-no-nacelle", WAKE_H,
          "in.disk = op.ductVelRatio + flow.nacelleAxialVel(i);",
          "in.disk = op.ductVelRatio;",
          "nacelle velocity left out of every blade velocity triangle"),
    fault("oper-tiploss-helix-inverted", WAKE,
          "const float f0 = 0.5f * bl * outer * sw;",
          "const float f0 = 0.5f * bl * outer / sw;",
          "Prandtl exponent divided by the helix factor"),
    fault("oper-tiploss-adw-sign", WAKE,
          "const float eAdw = f0 < 20.0f ? -outer * bl * e * 0.5f * swAdw : 0.0f;",
          "const float eAdw = f0 < 20.0f ? outer * bl * e * 0.5f * swAdw : 0.0f;",
          "sign of the tip-loss exponential's wake-advance derivative"),
    fault("oper-xw-rxin-sign", WAKE,
          "const float rXin = -2.0f * xw * wwa;",
          "const float rXin = 2.0f * xw * wwa;",
          "sign of the stream-tube residual's inner-radius derivative"),
    fault("oper-duct-swirl-unit", WAKE,
          "const float k = op.ductOn ? 0.5f / ud : 1.0f;",
          "const float k = op.ductOn ? 0.5f * ud : 1.0f;",
          "duct swirl factor multiplied by the duct velocity instead of divided"),
    fault("oper-thrust-wake-swapped", FORCES,
          "inc[kThrustInv] = gam * x * wa * w / xw * wwt / wwa;",
          "inc[kThrustInv] = gam * x * wa * w / xw * wwa / wwt;",
          "far-wake components swapped in the inviscid thrust"),
    fault("oper-viscous-power-component", FORCES,
          "inc[kPowerVis] = 0.5f * chord * wr * cd * wt * w * t;",
          "inc[kPowerVis] = 0.5f * chord * wr * cd * wa * w * t;",
          "viscous power from the axial instead of the tangential velocity"),
    fault("oper-reynolds-no-radius", FORCES,
          "const D re = chord * rho * vel * rad * wr / mu;",
          "const D re = chord * rho * vel * wr / mu;",
          "Reynolds number with the chord left in r/R"),
    fault("oper-section-row-phivt-sign", SOLVER,
          "fVt[i - 1] = (clAlpha * -phiVt + clW * wVt) * w * c + c * cl * wVt;",
          "fVt[i - 1] = (clAlpha * phiVt + clW * wVt) * w * c + c * cl * wVt;",
          "sign of the inflow-angle term in the section rows' swirl column"),
    fault("oper-pitch-row-adw-dropped", SOLVER,
          "m(r, ii + 2) = a * work.pitchSumDenAdw + b * work.pitchSumNumAdw + den / num / ud;",
          "m(r, ii + 2) = a * work.pitchSumDenAdw + b * work.pitchSumNumAdw;",
          "explicit lw term dropped from the wake-pitch row"),
    fault("oper-torque-row-product-rule", SOLVER,
          "if (torque) m(r, ii + 1) = m(r, ii + 1) + inv + vis;",
          "if (torque) m(r, ii + 1) = m(r, ii + 1);",
          "torque row's advance-ratio column without d(lambda)/d(lambda) P"),
    fault("oper-potential-tip-sheet-sign", POTENTIAL,
          "constexpr float TIP_SHEET = -0.33333f;",
          "constexpr float TIP_SHEET = 0.33333f;",
          "sign of the sheet node past a free tip"),
    fault("oper-potential-helix-term", POTENTIAL,
          "b0[i] = 1.0f / x(i) + kw * x(i);",
          "b0[i] = 1.0f / x(i) + x(i);",
          "helix term of the potential equation without 1/lw^2"),
    # --- design ---------------------------------------------------------------
    fault("design-start-chord-half", DESIGN,
          "s.geometry.chord(i) = 2.0f * s.solution.gam(i) / (w * s.solution.sectionCl(i));",
          "s.geometry.chord(i) = s.solution.gam(i) / (w * s.solution.sectionCl(i));",
          "starting chord from Gamma instead of 2 Gamma"),
    fault("design-start-pitch-factor", DESIGN,
          "op.wakePitchFactor = 1.0f + zeta / 2.0f;",
          "op.wakePitchFactor = 1.0f + zeta;",
          "starting wake-pitch factor 1 + zeta instead of 1 + zeta/2"),
    fault("design-start-i2-eps-sign", DESIGN,
          "i2 += 2.0f * xw * g * (1.0f - eps / x) * dxw / (1.0f + x * x);",
          "i2 += 2.0f * xw * g * (1.0f + eps / x) * dxw / (1.0f + x * x);",
          "sign of the drag term in the momentum integral I2"),
    fault("design-helix-row-dv-sign", DESIGN,
          "const float dv = (x / wt) * waB - (wa * x / (wt * wt)) * wtB;",
          "const float dv = (x / wt) * waB + (wa * x / (wt * wt)) * wtB;",
          "sign of the quotient rule's second term in the helix row's swirl derivative"),
    fault("design-pitch-row-diag-sign", DESIGN,
          "m(ii + 2, ii + 2) = d1 * work.pitchSumDenAdw + d2 * work.pitchSumNumAdw + sd / (sn * ud);",
          "m(ii + 2, ii + 2) = d1 * work.pitchSumDenAdw + d2 * work.pitchSumNumAdw - sd / (sn * ud);",
          "sign of the explicit lw term on the design pitch row's diagonal"),
    fault("design-cl-from-tip", DESIGN,
          "(s.geometry.stationRadius(i) - s.geometry.hubRadiusRatio) /",
          "(s.geometry.stationRadius(i) - s.geometry.tipRadiusRatio) /",
          "design lift coefficient interpolated from the wrong end"),
    fault("design-preset-weights-swapped", DESIGN,
          "const float wTip = dx * pow10(s.geometry.hubRadiusRatio - x);",
          "const float wTip = dx * pow10(s.geometry.tipRadiusRatio - x);",
          "tip lift coefficient taken with the hub weights"),
    # --- map --------------------------------------------------------------------
    fault("map-cp-to-power-j-squared", OPMAP,
          "s.op.prescribedValue = 4.0f * f.cpValue(kc) / (jj * jj * jj);",
          "s.op.prescribedValue = 4.0f * f.cpValue(kc) / (jj * jj);",
          "map power coefficient converted with J^2 instead of J^3"),
    fault("map-speed-tip-mach-inverted", OPMAP,
          "s.op.flightSpeed = s.op.advanceRatio * s.fluid.speedOfSound * f.machTip;",
          "s.op.flightSpeed = s.op.advanceRatio * s.fluid.speedOfSound / f.machTip;",
          "flight speed from the tip Mach number divided instead of multiplied"),
    fault("map-threads-row-from-previous", MAP_THREADS,
          "row->s = start;",
          "row->s = last[static_cast<size_t>(w)].run ? last[static_cast<size_t>(w)].run->s : start;",
          "a threaded J row starts from another row's last point, not the entry"),
    fault("oper-forces-far-wake-swirl-sum-dropped", FORCES,
          "if (m == kThrustInv) a = a + (accXw + accVw);",
          "if (m == kThrustInv) a = a + accXw;",
          "thrust's circulation columns without the far-wake swirl term"),
    fault("map-grid-count-one-short", OPMAP,
          "const float n = (hi - lo) / step + 1.01f;",
          "const float n = (hi - lo) / step + 0.01f;",
          "map grid one value short"),
    # --- bend: loads, beam assembly, report strains -----------------------------
    fault("bend-extension-torsion-sign", STRUCTURE,
          "e2.addDiff(kDeflY, -ek);",
          "e2.addDiff(kDeflY, ek);",
          "sign of the extension-torsion coupling in the twist equation"),
    fault("bend-product-stiffness-sign", STRUCTURE,
          "const float eixz = (eiE - eiF) * s * c / s4;",
          "const float eixz = (eiF - eiE) * s * c / s4;",
          "sign of the bending-bending product stiffness"),
    fault("bend-meandiff-jacobian-sign", STRUCTURE,
          "da[m] = da[m] + coef * dk / 2.0f;",
          "da[m] = da[m] - coef * dk / 2.0f;",
          "sign of one Jacobian entry of the moment-times-rotation terms"),
    fault("bend-centrifugal-no-radius", STRUCTURE,
          "const float fc = m * xi / cenScale;",
          "const float fc = m / cenScale;",
          "centrifugal force without its radius"),
    fault("bend-axial-deflection-sign", STRUCTURE,
          "d.deflX(i + 1) = d.deflX(i) - (d.rotZ(i) + d.rotZ(i + 1))",
          "d.deflX(i + 1) = d.deflX(i) + (d.rotZ(i) + d.rotZ(i + 1))",
          "axial deflection integrated with the wrong sign of the rotation"),
    fault("bend-inertia-radius-once", STRUCTURE,
          "b.inertia = b.inertia + dm * (r * r);",
          "b.inertia = b.inertia + dm * r;",
          "blade inertia with r instead of r^2"),
    fault("bend-strain-ez-sign", BEND_REPORT,
          "const float ez = -(s.structure.rotX(i + 1) - s.structure.rotX(i)) * fibre / dr * 1000.0f;",
          "const float ez = (s.structure.rotX(i + 1) - s.structure.rotX(i)) * fibre / dr * 1000.0f;",
          "sign of the edgewise-bending strain in the report"),
    fault("bend-strain-ey-per-length", BEND_REPORT,
          "const float ey = (s.structure.deflY(i + 1) - s.structure.deflY(i)) / dr * 1000.0f;",
          "const float ey = (s.structure.deflY(i + 1) - s.structure.deflY(i)) * 1000.0f;",
          "extension strain not divided by the station width"),
    # --- noise: acoustic source -------------------------------------------------
    fault("noise-thickness-term-dropped", SIGNATURE,
          "const float pT = rho * volume * dop * (dop1 * g1 + dop * g2);",
          "const float pT = rho * volume * dop * (dop * g2);",
          "one term of the thickness noise's second time derivative dropped"),
    fault("noise-mr2-factor-two", SIGNATURE,
          "2.0f * vr * mr1 / rd",
          "vr * mr1 / rd",
          "factor 2 of the distance-rate term dropped from the second rate of Mr"),
    fault("noise-mach-rate-sign", SIGNATURE,
          "const Vec3 m1{0.0f, mt * omega * sn, -mt * omega * cs};",
          "const Vec3 m1{0.0f, -mt * omega * sn, mt * omega * cs};",
          "sign of the source Mach vector's rate"),
    fault("noise-near-field-fm-dropped", SIGNATURE,
          "const float pL2 = ((1.0f - m2sq) * fr * dop - fm) * dop * dop / (rd * rd);",
          "const float pL2 = ((1.0f - m2sq) * fr * dop) * dop * dop / (rd * rd);",
          "F.M term dropped from the near-field loading noise"),
    fault("noise-level-10log", SIGNATURE,
          "return 20.0f * std::log10(amp / kReferencePressure);",
          "return 10.0f * std::log10(amp / kReferencePressure);",
          "sound level as 10 log instead of 20 log of the pressure"),
    # --- geometry -----------------------------------------------------------------
    fault("geometry-station-edge-hub-sin", STATIONS,
          "const float hc = h * std::cos(t);",
          "const float hc = h * std::sin(t);",
          "station edges with the hub term on the wrong trigonometric function"),
    fault("geometry-farwake-tube-outer-edge", STATIONS,
          "sol.wakeRadius(i) = (xOut + x) / 2.0f;",
          "sol.wakeRadius(i) = xOut;",
          "starting far-wake tube radius taken at its outer edge, not its middle"),
    fault("geometry-nacelle-source-sign", NACELLE,
          "sum(i) = -acc / (4.0f * kPi);",
          "sum(i) = acc / (4.0f * kPi);",
          "sign of the nacelle's source-induced axial velocity"),
    # --- fluid ----------------------------------------------------------------------
    fault("fluid-viscosity-unit", ATMOSPHERE,
          "fluid.viscosity = (lo.mu + f * (hi.mu - lo.mu)) * 1.0e-5f;",
          "fluid.viscosity = (lo.mu + f * (hi.mu - lo.mu)) * 1.0e-6f;",
          "tabulated viscosity scaled by 1e-6 instead of 1e-5"),
    fault("fluid-sound-speed-base", ATMOSPHERE,
          "fluid.speedOfSound = lo.a + f * (hi.a - lo.a);",
          "fluid.speedOfSound = hi.a + f * (hi.a - lo.a);",
          "speed of sound interpolated from the upper row"),
    # --- numeric ----------------------------------------------------------------------
    fault("numeric-tridsolv-sign", SPLINE,
          "D(k) = D(k) - B(k) * D(k - 1);",
          "D(k) = D(k) + B(k) * D(k - 1);",
          "sign of the right-hand side's forward elimination"),
    fault("numeric-spline-upper-swapped", SPLINE,
          "    C(i) = dsm;\n",
          "    C(i) = dsp;\n",
          "spline slope system's upper diagonal takes the wrong interval"),
    fault("numeric-splval-slope-index", SPLINE,
          "const float cx2 = ds * XS(i) - X(i) + X(i - 1);",
          "const float cx2 = ds * XS(i - 1) - X(i) + X(i - 1);",
          "spline evaluation with the left slope at both ends"),
    fault("numeric-periodic-rhs-weights", PERIODIC,
          "XS(i) = 3.0f * (dp * dp * dxp + dm * dm * dxm);",
          "XS(i) = 3.0f * (dp * dp * dxm + dm * dm * dxp);",
          "periodic spline right-hand side with the intervals swapped"),
    fault("numeric-blksolv-back-one-short", BLKSOLV,
          "for (int j = nb - 1; j >= 1; --j) {",
          "for (int j = nb - 1; j >= 2; --j) {",
          "block back substitution stops one block short"),
    fault("numeric-pivsolve-back-transposed", PIVSOLVE,
          "rl[p] = rl[p] - z[p + k * ld] * rl[k];",
          "rl[p] = rl[p] - z[k + p * ld] * rl[k];",
          "back substitution reads the eliminated matrix transposed"),
    fault("numeric-arrowsolve-no-exchange", ARROWSOLVE,
          "if (std::fabs(zp[m + c]) - std::fabs(zp[q]) > 0.0f) q = m + c;",
          "if (std::fabs(zp[m + c]) - std::fabs(zp[q]) > 1e30f) q = m + c;",
          "bordered solve never exchanges a border row into the block"),
    fault("numeric-arrowsolve-border-sign", ARROWSOLVE,
          "x = x - z[p + (m + c) * ld] * borderValue(c);",
          "x = x + z[p + (m + c) * ld] * borderValue(c);",
          "bordered back substitution adds the border columns' share"),
    # --- io: file field order -----------------------------------------------------------
    fault("io-restart-fluid-order", RESTART,
          "readList(f, {s.fluid.density, s.fluid.speedOfSound, s.fluid.viscosity})",
          "readList(f, {s.fluid.speedOfSound, s.fluid.density, s.fluid.viscosity})",
          "restart file's density and speed of sound read in swapped order"),
    fault("io-restart-station-order", RESTART,
          "readList(f, {s.geometry.stationRadius(i), s.geometry.chord(i), s.geometry.bladeAngle(i), s.external.nacelleAxialVel(i)})",
          "readList(f, {s.geometry.stationRadius(i), s.geometry.bladeAngle(i), s.geometry.chord(i), s.external.nacelleAxialVel(i)})",
          "restart file's chord and blade angle read in swapped order"),
    fault("io-structural-last-column", STRUCTURAL,
          "for (int c = 1; c <= STRPROPS; ++c) table.property(s, c) = p[c - 1];",
          "for (int c = 1; c < STRPROPS; ++c) table.property(s, c) = p[c - 1];",
          "structural file's last property column never stored"),
    fault("io-slipstream-order", SLIPSTREAM,
          "readList(in, {profile.radius(k), profile.axial(k), profile.tangential(k)});",
          "readList(in, {profile.radius(k), profile.tangential(k), profile.axial(k)});",
          "slipstream file's axial and tangential velocities swapped"),
]
