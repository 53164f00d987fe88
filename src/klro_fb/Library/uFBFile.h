// The files of a Firebird database as database-level objects (the family's TFileT and
// TShadowFileT, uIBFFile.h): TFBFile for its secondary files, TFBShadowFile for the files of its
// shadows, both through IKLR_FBDataFile, whose method order the migration plug-ins rely on.
#pragma once

#include "uFBObject.h"
#include "uIBFFile.h"

class IKLR_FBDataFile : public virtual TIBFDataFileMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{8B3E61D2-5C07-4A9F-B2E4-7D19C6A05F83}");
};

class TFBFile : public TFileT<TFBDatabaseObject, IKLR_FBDataFile> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBFile)
};

class TFBShadowFile : public TShadowFileT<TFBFile> {
public:
    KLR_DECLARE_NEW_INSTANCE(TFBShadowFile)
};
