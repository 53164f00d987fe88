CREATE TABLE dbo.Orders (
    ID Int IDENTITY NOT NULL,
    Name NVarChar(40) NOT NULL, 
    CONSTRAINT "PK Orders" PRIMARY KEY (
      ID
    )
) ON ARCHIVE
GO
