// Meshes: buffers, bindings and when their GPU data is usable.
#include <gtest/gtest.h>

#include "renderer/VuBufferObject.h"
#include "renderer/VuMesh.h"
#include "support/VuTestEngine.h"
#include "support/VuTestStatusObject.h"

namespace
{
// Checks how a mesh keeps its vertex buffers, index buffer and attribute bindings, and when it
// reports itself loaded. The list tests use plain buffer assets without an engine. The loading
// test creates an engine, prepares buffers whose GPU object's status it can force, and asks the
// mesh again after each change. Order matters there: once a mesh has answered that it is loaded it
// keeps to that, so the negative check has to come first.
typedef CVUTestStatusObject StatusObject;

// A buffer whose GPU object's status the test sets.
typedef CVUTestStatusAsset<CVUAssetBufferObjectData> StatusBuffer;

CVUSharedPtr<CVUAssetBufferObjectData> Buffer()
{
    return CVUSharedPtr<CVUAssetBufferObjectData>(new CVUAssetBufferObjectData());
}

// The last three values are the same for each binding, so tests tell bindings apart by buffer
// index and location.
CVUMesh::VU_ATTRIBUTE_BINDING Binding(VU_UINT32 buffer, VU_UINT32 location)
{
    const CVUMesh::VU_ATTRIBUTE_BINDING binding = {buffer, location, 3, 20, 0};
    return binding;
}
}  // namespace

TEST(Mesh, ANewMeshIsEmptyPointsAndLoaded)
{
    CVUMesh mesh;
    EXPECT_EQ(0u, mesh.GetNumVertexBuffers());
    EXPECT_EQ(0u, mesh.GetNumBindings());
    EXPECT_FALSE(mesh.GetIndexBuffer());
    EXPECT_EQ(CVUMesh::VU_GEOMETRY_PRIMITIVE_POINTS, mesh.GetPrimitive());
    EXPECT_EQ(0u, mesh.GetIndexCount());
    EXPECT_EQ(glm::mat4(1.0f), mesh.GetTransform());
    EXPECT_EQ(glm::vec3(0.0f), mesh.GetAxisAlignedBoundingBox().GetTopLeft());
    EXPECT_EQ(glm::vec3(0.0f), mesh.GetAxisAlignedBoundingBox().GetBottomRight());
    EXPECT_FALSE(mesh.GetCulling());
    EXPECT_FALSE(mesh.GetDepthTesting());
    EXPECT_TRUE(mesh.IsLoaded());
}

TEST(Mesh, BuffersAndBindingsKeepTheirOrderWhenOneIsRemoved)
{
    CVUMesh mesh;
    CVUSharedPtr<CVUAssetBufferObjectData> first = Buffer();
    CVUSharedPtr<CVUAssetBufferObjectData> second = Buffer();
    EXPECT_EQ(0u, mesh.AddVertexBuffer(first, CVUMesh::VU_BUFFER_OWNERSHIP_SHARED));
    EXPECT_EQ(1u, mesh.AddVertexBuffer(second, CVUMesh::VU_BUFFER_OWNERSHIP_MESH));
    EXPECT_EQ(2u, mesh.AddVertexBuffer(Buffer(), CVUMesh::VU_BUFFER_OWNERSHIP_MESH));
    mesh.RemoveVertexBuffer(2);

    // Two buffers are left, so index 5 is past the end. The call is ignored, unlike RemoveBinding,
    // which asserts on such an index.
    mesh.RemoveVertexBuffer(5);
    EXPECT_EQ(2u, mesh.GetNumVertexBuffers());
    // Moves the second buffer to index 0. Its ownership has to move with it: the removed entry was
    // SHARED, so a list that failed to shift would show the wrong value.
    mesh.RemoveVertexBuffer(0);
    ASSERT_EQ(1u, mesh.GetNumVertexBuffers());
    EXPECT_EQ(second, mesh.GetVertexBuffer(0));
    EXPECT_EQ(CVUMesh::VU_BUFFER_OWNERSHIP_MESH, mesh.GetVertexBufferOwnership(0));

    EXPECT_EQ(0u, mesh.AddBinding(Binding(0, 0)));
    EXPECT_EQ(1u, mesh.AddBinding(Binding(0, 1)));
    EXPECT_EQ(2u, mesh.AddBinding(Binding(0, 2)));
    // Takes out the middle one of locations 0, 1 and 2; location 2 then answers at index 1.
    mesh.RemoveBinding(1);
    ASSERT_EQ(2u, mesh.GetNumBindings());
    EXPECT_EQ(0u, mesh.GetBinding(0).attributeLocation);
    EXPECT_EQ(2u, mesh.GetBinding(1).attributeLocation);

    // This buffer has left the vertex list, but the test's own shared pointer keeps it alive for
    // its new role.
    mesh.SetIndexBuffer(first, CVUMesh::VU_BUFFER_OWNERSHIP_SHARED);
    EXPECT_EQ(first, mesh.GetIndexBuffer());
    mesh.RemoveIndexBuffer();
    EXPECT_FALSE(mesh.GetIndexBuffer());
    EXPECT_EQ(CVUMesh::VU_BUFFER_OWNERSHIP_SHARED, mesh.GetIndexBufferOwnership());
}

TEST(MeshDeathTest, IndicesPastTheListsStopTheProcess)
{
    // In this style the child process runs the test binary again from the start, instead of
    // carrying on from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CVUMesh mesh;
    mesh.AddVertexBuffer(Buffer(), CVUMesh::VU_BUFFER_OWNERSHIP_MESH);
    // With one buffer in the list, index 1 is the first invalid one.
    EXPECT_DEATH(mesh.GetVertexBuffer(1), "Assertion failed: Requested buffer exceeds list size");
    EXPECT_DEATH(mesh.GetBinding(0), "Assertion failed: Requested binding index exceeds list size");
    EXPECT_DEATH(mesh.RemoveBinding(0), "Assertion failed: Requested binding exceeds list size");
}

TEST(Mesh, LoadedOnceEveryReadBufferIsUsableAndForGood)
{
    CVUTestEngine engine(false);
    CVUSharedPtr<StatusBuffer> index(new StatusBuffer());
    CVUSharedPtr<StatusBuffer> vertices(new StatusBuffer());
    // Preparing comes first, because the GPU object is dereferenced below to force its status.
    ASSERT_TRUE(index->Prepare());
    ASSERT_TRUE(vertices->Prepare());
    vertices->Object()->Force(VU_GPU_OBJECT_STATUS_LOADED);

    CVUMesh mesh;
    mesh.AddVertexBuffer(vertices, CVUMesh::VU_BUFFER_OWNERSHIP_MESH);
    mesh.AddBinding(Binding(0, 0));
    mesh.SetIndexBuffer(index, CVUMesh::VU_BUFFER_OWNERSHIP_MESH);
    // The vertex buffer is already loaded, so the index buffer alone holds the mesh back.
    index->Object()->Force(VU_GPU_OBJECT_STATUS_HANDLE);
    EXPECT_FALSE(mesh.IsLoaded());
    // A failed reload keeps usable content.
    index->Object()->Force(VU_GPU_OBJECT_STATUS_RELOAD_FAILED);
    EXPECT_TRUE(mesh.IsLoaded());
    // Even without a handle the mesh stays loaded, because the earlier positive answer is kept.
    index->Object()->Force(VU_GPU_OBJECT_STATUS_NO_HANDLE);
    EXPECT_TRUE(mesh.IsLoaded());

    // A binding that names no buffer, or a buffer without a GPU object: not loaded.
    CVUMesh missing;
    // Index 3 of an empty buffer list has to give a plain false here, not the assertion that
    // GetVertexBuffer raises.
    missing.AddBinding(Binding(3, 0));
    EXPECT_FALSE(missing.IsLoaded());
    CVUMesh unprepared;
    unprepared.AddVertexBuffer(Buffer(), CVUMesh::VU_BUFFER_OWNERSHIP_MESH);
    unprepared.AddBinding(Binding(0, 0));
    EXPECT_FALSE(unprepared.IsLoaded());
    // A buffer no binding reads is not looked at.
    CVUMesh unread;
    unread.AddVertexBuffer(Buffer(), CVUMesh::VU_BUFFER_OWNERSHIP_MESH);
    EXPECT_TRUE(unread.IsLoaded());
}
