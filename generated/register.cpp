// The module's registration unit: declares the module to the host's kernel
// while the library loads.
