EXEC sp_addtype Price, 'Decimal(10, 2)', 'NOT NULL', 'dbo'
GO
EXEC sp_bindefault 'dbo.d_zero', 'Price'
GO
EXEC sp_bindrule 'dbo.r_pos', 'Price'
GO
