CREATE RULE dbo.r_range AS @v between 1 and 10
GO
