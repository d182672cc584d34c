#pragma once
// The objects of one catalogue program, all owned: vertex shader, geometry
// shader (may be null), fragment shader and the program (null when linking
// failed; treat the program as unavailable then), or a compute shader and
// its program.

class ComputeShader;
class VertexShader;
class GeometryShader;
class FragmentShader;
class ProgramObject;

class ShaderPackage {
public:
    ShaderPackage(VertexShader* vertex, GeometryShader* geometry, FragmentShader* fragment,
                  ProgramObject* program);
    ShaderPackage(ComputeShader* compute, ProgramObject* program);
    // Deletes the shaders, then the program.
    ~ShaderPackage();
    ShaderPackage(const ShaderPackage&) = delete;
    ShaderPackage& operator=(const ShaderPackage&) = delete;

    VertexShader* getVertexShader() const { return vertex; }
    GeometryShader* getGeometryShader() const { return geometry; }
    FragmentShader* getFragmentShader() const { return fragment; }
    ComputeShader* getComputeShader() const { return compute; }
    ProgramObject* getProgram() const { return program; }

private:
    VertexShader* vertex;
    GeometryShader* geometry;
    FragmentShader* fragment;
    ComputeShader* compute = nullptr;
    ProgramObject* program;
};
