/*
 * Gives Execute its fallback body, for libraries that do not override it.
 */
#include "uKLR_BrowseServerNamesThread.h"

#include "uKLR_Exceptions.h"

void TKLR_BrowseServerNamesThread::Execute() { KLR_ABSTRACT(TKLR_BrowseServerNamesThread, Execute); }
