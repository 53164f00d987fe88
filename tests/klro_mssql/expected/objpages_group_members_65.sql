EXEC sp_changegroup 'staff', 'bob'
GO
