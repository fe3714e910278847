#pragma once

// A stored value as a control shows it, as a whole number: truncated toward
// zero, except that one a rounding error short of a whole number counts as
// that number (45° stored in radians comes back as 44.99999…, and an
// opacity of 3 % kept in a colour's alpha as 2.9999…; both must read whole).
double KQShownWhole(double value);
