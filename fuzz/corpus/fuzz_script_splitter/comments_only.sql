  
-- nothing
/* at all */ ;