CREATE TABLE HR.EMP (
    ID Number(10) NOT NULL,
    NAME VarChar2(30),
    CITY VarChar2(20),
    NOTE VarChar2(100),
    DOC XMLType
)
 XMLTYPE DOC XMLSCHEMA "http://www.example.com/po.xsd" ELEMENT "purchaseOrder"
 TABLESPACE USERS
 STORAGE (
    NEXT            1M
    MAXEXTENTS      121
 )
/
COMMENT ON TABLE HR.EMP IS 'Staff'
/
COMMENT ON COLUMN HR.EMP.NAME IS 'Full name'
/
COMMENT ON COLUMN HR.EMP.CITY IS 'It''s where'
/
