/*
 * Holds the shaders and program of one slot together and frees them as a unit.
 */
#include "gpu/ShaderPackage.h"

#include "gpu/ComputeShader.h"
#include "gpu/FragmentShader.h"
#include "gpu/GeometryShader.h"
#include "gpu/ProgramObject.h"
#include "gpu/VertexShader.h"

ShaderPackage::ShaderPackage(VertexShader* vertex_, GeometryShader* geometry_,
                             FragmentShader* fragment_, ProgramObject* program_)
    : vertex(vertex_), geometry(geometry_), fragment(fragment_), program(program_)
{
}

ShaderPackage::ShaderPackage(ComputeShader* compute_, ProgramObject* program_)
    : vertex(nullptr), geometry(nullptr), fragment(nullptr), compute(compute_), program(program_)
{
}

ShaderPackage::~ShaderPackage()
{
    // Each kind of package leaves the other kind's pointers null, and delete on null does nothing,
    // so no check is needed.
    delete compute;
    delete vertex;
    delete geometry;
    delete fragment;
    delete program;
}
