// Replaced as the host is built.
