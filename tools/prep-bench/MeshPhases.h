#pragma once
// The preparation of one mesh file, step by step as the program takes it,
// beside OpenSubdiv's topology, uniform refinement and stencil table of the
// same mesh; prints one table (see PhaseMeter). False when a step fails.
bool benchmarkFile(const char* path);
