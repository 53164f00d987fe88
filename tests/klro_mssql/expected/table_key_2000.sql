CREATE TABLE dbo.Orders (
    ID Int IDENTITY NOT FOR REPLICATION NOT NULL,
    Name NVarChar(40) COLLATE Latin1_General_CS_AS DEFAULT 'x',
    Total AS ([ID] * 2),
    Guid Uniqueidentifier ROWGUIDCOL NOT NULL, 
    CONSTRAINT PK_Orders PRIMARY KEY CLUSTERED (
      ID
    )
) ON "PRIMARY"
GO
