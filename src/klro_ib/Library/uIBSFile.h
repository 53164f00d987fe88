// The files of an InterBase database as database-level objects (the family's TFileT and
// TShadowFileT, uIBFFile.h): TIBSFile for its primary and secondary files, TIBSShadowFile for the
// files of its shadows, both through IKLR_IBDataFile.
#pragma once

#include "uIBFFile.h"
#include "uIBSObject.h"

class IKLR_IBDataFile : public virtual TIBFDataFileMethods {
public:
    static constexpr TGUID IID = KLR_GUID("{E2A95C41-7D3B-4F18-B6C0-9A4D1E8F2B57}");
};

class TIBSFile : public TFileT<TIBSDatabaseObject, IKLR_IBDataFile> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSFile)
};

class TIBSShadowFile : public TShadowFileT<TIBSFile> {
public:
    KLR_DECLARE_NEW_INSTANCE(TIBSShadowFile)
};
