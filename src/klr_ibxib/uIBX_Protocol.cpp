// The protocol conversion in an object file of its own: the InterBase module's library defines
// the same function with the same numbers, and a program that links both takes one of them
#include "uIBX_Services.h"

int ConvertProtocolToIBX(int protocol) {
    switch (protocol) {
    case 1: return IBX::NamedPipe;
    case 2: return IBX::TCP;
    case 3: return IBX::SPX;
    default: return IBX::Local;
    }
}
