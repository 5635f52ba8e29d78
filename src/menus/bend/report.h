// The structural report the BEND menu prints and writes: its writer lives
// with the other report writers of the text layer.
#pragma once

#include "text/bend_report.h"
