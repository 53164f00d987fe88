// The descriptions of an extracted object as script statements: with meoObjectDescription (and
// not meoModified, whose road saves descriptions itself) an object's create script is followed
// by the statements that give it, and for tables and views each of their columns, their
// descriptions: "COMMENT ON ..." on Firebird servers, the servers that put descriptions into
// DDL; nothing on InterBase servers, which keep them to the catalogue.
//
// TIBSDescriptionTail is made in an object's ExtractDDL right after the base call and appends
// the statements when the function returns; an extraction left by an error gets none.
#pragma once

#include <exception>

#include "uKLR_DBTypes.h"

class IKLR_BaseInterface;
class TDDLList;

// Appends the statements for the object (nothing for an object without a description)
void IBSAddDescriptionScript(TDDLList* list, IKLR_BaseInterface* object, TMetadataExtractOptions options);

class TIBSDescriptionTail {
public:
    TIBSDescriptionTail(TDDLList* list, IKLR_BaseInterface* object, TMetadataExtractOptions options)
        : m_list(list), m_object(object), m_options(options), m_unwinding(std::uncaught_exceptions()) {}
    ~TIBSDescriptionTail();
    TIBSDescriptionTail(const TIBSDescriptionTail&) = delete;
    TIBSDescriptionTail& operator=(const TIBSDescriptionTail&) = delete;

private:
    TDDLList* m_list;
    IKLR_BaseInterface* m_object;
    TMetadataExtractOptions m_options;
    int m_unwinding;
};
