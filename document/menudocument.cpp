/*
 * Makes the default menu purely from the member initializers of MenuDocument.
 */
#include "menudocument.h"

MenuDocument DefaultMenuDocument()
{
    return MenuDocument{};
}
