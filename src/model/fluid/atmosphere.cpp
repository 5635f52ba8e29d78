// Standard atmosphere table and its interpolation.
#include "model/fluid/atmosphere.h"

namespace dravik {

namespace {

// One row of the standard atmosphere: altitude (km), speed of sound (m/s),
// density (kg/m^3), viscosity (1e-5 kg/m-s).
struct AtmoRow {
  float h, a, rho, mu;
};

// Rows run in ascending altitude, 1 km apart up to 40 km and then at 45, 60 and 75 km; the search
// in ATMO relies on this order. From 11 to 20 km the speed of sound and viscosity stay constant
// and only density falls.
constexpr AtmoRow kAtmosphere[44] = {
    {0.0f, 340.0f, 1.226f, 1.780f},    {1.0f, 336.0f, 1.112f, 1.749f},
    {2.0f, 332.0f, 1.007f, 1.717f},    {3.0f, 329.0f, 0.909f, 1.684f},
    {4.0f, 325.0f, 0.820f, 1.652f},    {5.0f, 320.0f, 0.737f, 1.619f},
    {6.0f, 316.0f, 0.660f, 1.586f},    {7.0f, 312.0f, 0.589f, 1.552f},
    {8.0f, 308.0f, 0.526f, 1.517f},    {9.0f, 304.0f, 0.467f, 1.482f},
    {10.0f, 299.0f, 0.413f, 1.447f},   {11.0f, 295.0f, 0.364f, 1.418f},
    {12.0f, 295.0f, 0.311f, 1.418f},   {13.0f, 295.0f, 0.265f, 1.418f},
    {14.0f, 295.0f, 0.227f, 1.418f},   {15.0f, 295.0f, 0.194f, 1.418f},
    {16.0f, 295.0f, 0.163f, 1.418f},   {17.0f, 295.0f, 0.141f, 1.418f},
    {18.0f, 295.0f, 0.121f, 1.418f},   {19.0f, 295.0f, 0.103f, 1.418f},
    {20.0f, 295.0f, 0.088f, 1.418f},   {21.0f, 295.8f, 0.0749f, 1.427f},
    {22.0f, 296.4f, 0.0637f, 1.433f},  {23.0f, 297.1f, 0.0543f, 1.438f},
    {24.0f, 297.8f, 0.0463f, 1.444f},  {25.0f, 298.5f, 0.0395f, 1.449f},
    {26.0f, 299.1f, 0.0338f, 1.454f},  {27.0f, 299.8f, 0.0288f, 1.460f},
    {28.0f, 300.5f, 0.0246f, 1.465f},  {29.0f, 301.1f, 0.0210f, 1.471f},
    {30.0f, 301.8f, 0.0180f, 1.476f},  {31.0f, 302.5f, 0.0154f, 1.481f},
    {32.0f, 303.1f, 0.0132f, 1.487f},  {33.0f, 305.0f, 0.0113f, 1.502f},
    {34.0f, 306.8f, 0.0096f, 1.512f},  {35.0f, 308.7f, 0.0082f, 1.532f},
    {36.0f, 310.5f, 0.0070f, 1.546f},  {37.0f, 312.3f, 0.0060f, 1.561f},
    {38.0f, 314.0f, 0.0052f, 1.580f},  {39.0f, 316.0f, 0.0044f, 1.600f},
    {40.0f, 318.0f, 0.0040f, 1.700f},  {45.0f, 355.0f, 0.0020f, 1.912f},
    {60.0f, 372.0f, 0.00039f, 2.047f}, {75.0f, 325.0f, 0.00008f, 1.667f},
};

}  // namespace

void ATMO(float altitudeKm, Fluid &fluid, MessageSink &sink) {
  // Exact comparison: only the code -1 itself gives water. Any other negative altitude goes to the
  // table and is extrapolated from the first interval.
  if (altitudeKm == kUnderwaterAltitudeKm) {
    fluid.speedOfSound = 1500.0f;
    fluid.density = 1000.0f;
    fluid.viscosity = 0.00115f;
    // The raised 'o' above the line stands over the blank before "Celsius".
    sink.message("(1X,A)", {"                              o        "});
    sink.message("(1X,A)", {"ATMO: You are underwater at 15  Celsius"});
    return;
  }
  // The first row at or above the altitude closes the interval. At 2.5 km the loop stops at k = 3
  // with f = 0.5, giving a = 330.5 and rho = 0.958. Below 0 km it stops at k = 1 with f negative.
  for (int k = 1; k < 44; ++k) {
    const AtmoRow &lo = kAtmosphere[k - 1];
    const AtmoRow &hi = kAtmosphere[k];
    if (hi.h >= altitudeKm) {
      const float f = (altitudeKm - lo.h) / (hi.h - lo.h);
      fluid.speedOfSound = lo.a + f * (hi.a - lo.a);
      fluid.density = lo.rho + f * (hi.rho - lo.rho);
      // The table holds viscosity in units of 1e-5, so it is scaled here to kg/m-s.
      fluid.viscosity = (lo.mu + f * (hi.mu - lo.mu)) * 1.0e-5f;
      return;
    }
  }
  // This is reached only above 75 km, or for a NaN altitude, since no comparison with NaN holds.
  sink.message("(A)", {""});  // an empty line
  sink.message("(1X,A)", {"ATMO: You're in low earth orbit.  Good luck."});
  // The last row is held as it stands, not extrapolated.
  fluid.speedOfSound = kAtmosphere[43].a;
  fluid.density = kAtmosphere[43].rho;
  fluid.viscosity = kAtmosphere[43].mu * 1.0e-5f;
}

}  // namespace dravik
