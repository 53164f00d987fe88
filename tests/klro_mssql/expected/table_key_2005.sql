CREATE TABLE "O'Neil".Orders (
    ID Int IDENTITY(7, 3) NOT FOR REPLICATION NOT NULL,
    Doc XML,
    Amount Decimal(10, 2) DEFAULT (0),
    Code NVarChar(10), 
    CONSTRAINT PK_Orders PRIMARY KEY NONCLUSTERED (
      ID
    )
) ON ARCHIVE
GO
