// Scriptable test doubles of the platform services.
