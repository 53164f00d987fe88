CREATE TABLE dbo.Cities (
    ID Int IDENTITY(5, 2) NOT FOR REPLICATION NOT NULL,
    Zip Zip,
    Name VarChar(30) DEFAULT ('x'), 
    CONSTRAINT PK_Cities PRIMARY KEY CLUSTERED (
      ID
    )
)
GO
