// Enumerations shared by the database layer and the schema object model: connection types (which
// connectivity library), schema types (which object module), the event and statement types of the
// access classes, and a bit set over an enumeration's ordinals.
//
// Every enumeration is stored as one byte and its ordinals are fixed: they are written to settings
// and registration files. Include this header rather than redefining any of them.
#pragma once

#include <cstdint>

#include "uKLR_Set.h"

// Selects the connectivity library (and SQL monitors, server registrations)
enum TKLR_ConnectionType : uint8_t {
    ctODBC = 0,
    ctUndefined = 1,
    ctInterBase = 2,
    ctADO = 3,
    ctFirebird = 4,
    ctMSSQL = 5,
    ctMimerSQL = 6,
    ctMySQL = 7,
    ctOracle = 8,
    ctNexusDB = 9,
};
constexpr int KLR_CONNECTION_TYPE_COUNT = 10;
using TKLR_ServerTypes = KSet<TKLR_ConnectionType>;

// Selects object modules, GUI factories, keyword files and templates; numbered apart from
// TKLR_ConnectionType (see the converters below)
enum TKLR_SchemaType : uint8_t {
    stODBC = 0,
    stInterBase = 1,
    stADO = 2,
    stFirebird = 3,
    stMSSQL = 4,
    stMimerSQL = 5,
    stMySQL = 6,
    stOracle = 7,
    stNexusDB = 8,
};
constexpr int KLR_SCHEMA_TYPE_COUNT = 9;
using TKLR_SchemaTypes = KSet<TKLR_SchemaType>;

enum TKLR_ConnectionEventType : uint8_t {
    cetDestroy,
    cetServerOutput,
    cetCreate,
    cetAddStatement,
    cetRemoveStatement,
    cetAfterConnect,
    cetAfterDisconnect,
};

enum TKLR_StatementEventType : uint8_t {
    setDestroy,
    setOpen,
    setClose,
    setExecute,
    setBLOBEditable,
    setBeforeScroll,
    setAfterScroll,
};

enum TKLR_StatementType : uint8_t {
    stUnknown,
    stSelect,
    stInsert,
    stUpdate,
    stDelete,
    stDDL,
    stExecProcedure,
    stStartTrans,
    stCommitTrans,
    stRollbackTrans,
};
using TKLR_StatementTypes = KSet<TKLR_StatementType>;

// Statements that read or change rows
inline constexpr TKLR_StatementTypes DML_STATEMENT_TYPES{stSelect, stInsert, stUpdate, stDelete,
                                                         stExecProcedure};

enum TKLR_TransactionIsolationLevel : uint8_t {
    isoReadCommitted,
    isoSnapshot,
    isoCustom,
};

// stODBC -> ctODBC and so on; any value outside the table gives ctUndefined
TKLR_ConnectionType KLR_SchemaTypeToConnectionType(TKLR_SchemaType st);
// The inverse; ctUndefined or a value outside the table raises
// "Unknown connection type in KLR_ConnectionTypeToSchemaType"
TKLR_SchemaType KLR_ConnectionTypeToSchemaType(TKLR_ConnectionType ct);
