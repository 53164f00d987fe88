/*
 * Points the double quote at the quoted-text factory after the base setup.
 */
#include "uORCLTokenizer.h"

namespace klrorcl {

void TOracleSQLTokenizer::Construct() {
    TSQLTokenizer::Construct();
    SetTokenFactory('"', QuotedFactory());
}

}  // namespace klrorcl
