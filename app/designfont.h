#pragma once

class QWidget;

// The windows are designed in "MS Sans Serif" 8 pt (their forms say so).
// Where that family is missing, this names the narrow sans families that
// keep every caption inside its control, before Qt's general fallback. Each
// window calls it before it builds its form; the substitution is made once.
void SubstituteDesignFont();

// Gives window, whose form has just set the design font, the installed
// family that stands in for it, before any control measures text with it.
// Looking up a family that is not installed costs a start-up about as much
// as drawing the whole window; naming the substitute at once costs nothing.
// A window in another font, or a system that has the design font, is left
// as it is. Called from the window's font change, once the form set it.
void UseInstalledDesignFont(QWidget *window);
