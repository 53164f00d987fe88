CREATE TABLE dbo.Orders (
    ID Int IDENTITY NOT NULL,
    Name NVarChar(40) NOT NULL
) ON ARCHIVE
GO
