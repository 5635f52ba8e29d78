// The AERO commands of the sections along the span: list, add, choose and
// delete sections, and read a polar table into the edited one.
#pragma once

#include "menus/context.h"

namespace dravik {

// True when the rotor has several sections or a polar section: the section
// commands are then listed by "?" (a rotor with one parametric section
// shows the menu as it always has).
bool sectionsListed(const Context &ctx);

void listSections(Context &ctx);      // SECS
void addSectionCmd(Context &ctx);     // ADDS
void editSection(Context &ctx);       // EDIT
void deleteSectionCmd(Context &ctx);  // DELS
void readPolarCmd(Context &ctx);      // POLR

// After LIFT or DRAG: a polar section becomes parametric with the values
// typed, and says so.
void noteParametric(Context &ctx);

}  // namespace dravik
