#pragma once
// The model-view and projection matrix stacks that drawing reads. Pure math:
// no GL here; shaders take the product as their matrix uniform.
#include <vector>

#include "platform/graphics/Transform.h"

namespace engine {

enum class MatrixMode { modelView, projection };

class MatrixStack {
public:
    static MatrixStack& sharedStack();

    void setMode(MatrixMode mode) { current = mode == MatrixMode::modelView ? &modelView : &projection; }
    // Pushes a copy of the top of the current stack.
    void push();
    // Popping the last matrix leaves identity at the top.
    void pop();
    void loadIdentity() { top() = Matrix4(); }
    void load(const Matrix4& matrix) { top() = matrix; }
    // The top becomes top * matrix: the new matrix applies first.
    void multiply(const Matrix4& matrix) { top() = top() * matrix; }
    // The same with Matrix4::fromAffine(transform, z).
    void multiplyAffine(const AffineTransform& transform, float z) { top() = top().timesAffine(transform, z); }
    void translate(float x, float y, float z) { multiply(Matrix4::translation(x, y, z)); }
    void rotateZ(float degrees) { multiply(Matrix4::rotationZ(degrees)); }

    const Matrix4& getModelView() const { return modelView.back(); }
    const Matrix4& getProjection() const { return projection.back(); }
    Matrix4 getModelViewProjection() const { return getProjection() * getModelView(); }
    std::size_t depth() const { return current->size(); }
    // Back to one identity matrix in each stack (a new frame, tests).
    void reset();

private:
    Matrix4& top() { return current->back(); }

    std::vector<Matrix4> modelView{Matrix4()};
    std::vector<Matrix4> projection{Matrix4()};
    std::vector<Matrix4>* current = &modelView;
};

}  // namespace engine
