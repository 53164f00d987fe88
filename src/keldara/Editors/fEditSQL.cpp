/*
 * Holds the creator slots in one place; they start empty and hold no callable until one is
 * assigned.
 */
#include "fEditSQL.h"

TfrmEditSQL::TCreateEditor TfrmEditSQL::CreateSQLEditor;
TfrmEditSQL::TCreateEditor TfrmEditSQL::CreateScriptEditor;
TfrmEditSQL::TCreateForServerType TfrmEditSQL::CreateScriptEditorForServerType;
TfrmEditSQL::TCreateBrowse TfrmEditSQL::CreateBrowse;
TfrmEditSQL::TCreateWithLines TfrmEditSQL::CreateWithLines;
