/*
 * Builds the one-line message for an error caught in a script and logs it, with a question mark
 * for whatever a null component or object cannot supply.
 */
#include "platform/core/Guard.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace gc {

void ReportScriptError(Component* c, const char* entry, const char* what) {
    std::string line = "error: ";
    if (c && c->gameObject()) line += c->gameObject()->Path();
    else line += "?";
    line += " / ";
    line += c ? c->typeName() : "?";
    line += ".";
    line += entry;
    line += ": ";
    line += what;
    Log::Error(line);
}

}  // namespace gc
