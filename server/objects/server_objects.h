// Registration of the application server objects under their program identifiers.
#pragma once

namespace kz {

// "RUVUD01A.Class1", "ZaVezozE.Class1" and "Z2OvidevE.Class1"; every creation gets its own
// session on the process's server database. Safe to call more than once.
void RegisterServerObjects();

}  // namespace kz
