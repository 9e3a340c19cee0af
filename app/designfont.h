#pragma once

// The windows are designed in "MS Sans Serif" 8 pt (their forms say so).
// Where that family is missing, this names the narrow sans families that
// keep every caption inside its control, before Qt's general fallback. Each
// window calls it before it builds its form; the substitution is made once.
void SubstituteDesignFont();
