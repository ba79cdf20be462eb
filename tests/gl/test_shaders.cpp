// The lighting program builds from the real shader files under the test
// driver, with the attributes and uniforms the renderers rely on; a broken
// source is refused instead of attached.
#include <GL/glew.h>

#include "Shaders.h"

#include <gtest/gtest.h>
#include <string>

// Joins TALVOK_DATA_DIR and the relative name with a slash, so "Programs/field_fragment.glsl"
// resolves under the data root.
static std::string dataPath(const char* name) { return std::string(TALVOK_DATA_DIR) + "/" + name; }

// Because of the &&, a vertex stage that addShader refuses means the fragment source is never
// added, and ok is false. The program is linked regardless, and the caller checks the link status
// and deletes the handle.
static GLhandleARB buildProgram(const char* vertexFile, bool bindTangents, bool* ok,
                                const char* fragmentFile = "Programs/lighting_fragment_spotlight.glsl") {
	GLhandleARB program = glCreateProgramObjectARB();
	char* vertex = readCode(dataPath(vertexFile).c_str());
	char* fragment = readCode(dataPath(fragmentFile).c_str());
	*ok = addShader(program, vertex, GL_VERTEX_SHADER_ARB) && addShader(program, fragment, GL_FRAGMENT_SHADER_ARB);
	// The readCode buffers are freed with delete[] only after both addShader calls have used them.
	delete[] vertex;
	delete[] fragment;
	// Attribute bindings only take effect at link time, so they must come before glLinkProgramARB.
	// Slots 14 and 15 are the values the test later reads back.
	if (bindTangents) {
		glBindAttribLocationARB(program, 14, "tangent1Attrib");
		glBindAttribLocationARB(program, 15, "tangent2Attrib");
	}
	glLinkProgramARB(program);
	return program;
}

TEST(Shaders, BothLightingProgramsLinkWithTheirUniforms) {
	ASSERT_TRUE(GLEW_ARB_shader_objects && GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader);
	struct Case {
		const char* vertex;
		bool normalMapping;
	} cases[] = {{"Programs/lighting_vertex.glsl", true}, {"Programs/lighting_vertex_nonormal.glsl", false}};
	for (const Case& c : cases) {
		bool ok = false;
		GLhandleARB program = buildProgram(c.vertex, c.normalMapping, &ok);
		EXPECT_TRUE(ok) << c.vertex;
		GLint linked = 0;
		glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
		// ASSERT stops the test here, because uniform lookups on an unlinked program would report
		// nothing useful.
		ASSERT_TRUE(linked) << c.vertex;
		// A location of 0 or more means the linked program has this uniform as an active one.
		EXPECT_GE(glGetUniformLocationARB(program, "lightEnabled"), 0) << c.vertex;
		EXPECT_GE(glGetUniformLocationARB(program, "sphereMap"), 0) << c.vertex;
		EXPECT_GE(glGetUniformLocationARB(program, "decalMap"), 0) << c.vertex;
		if (c.normalMapping) {
			EXPECT_EQ(glGetAttribLocationARB(program, "tangent1Attrib"), 14);
			EXPECT_EQ(glGetAttribLocationARB(program, "tangent2Attrib"), 15);
			EXPECT_GE(glGetUniformLocationARB(program, "normalMap"), 0);
		}
		glDeleteObjectARB(program);
	}
}

// The shield flash's program: the same vertex stage, light 7 alone.
TEST(Shaders, FieldProgramLinksWithEitherVertexStage) {
	ASSERT_TRUE(GLEW_ARB_shader_objects && GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader);
	struct Case {
		const char* vertex;
		bool normalMapping;
	} cases[] = {{"Programs/lighting_vertex.glsl", true}, {"Programs/lighting_vertex_nonormal.glsl", false}};
	for (const Case& c : cases) {
		bool ok = false;
		GLhandleARB program = buildProgram(c.vertex, c.normalMapping, &ok, "Programs/field_fragment.glsl");
		EXPECT_TRUE(ok) << c.vertex;
		GLint linked = 0;
		glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &linked);
		// EXPECT rather than ASSERT here, so a failure in the first vertex stage still lets the
		// second one run.
		EXPECT_TRUE(linked) << c.vertex;
		EXPECT_GE(glGetUniformLocationARB(program, "decalMap"), 0) << c.vertex;
		glDeleteObjectARB(program);
	}
}

TEST(Shaders, BrokenOrMissingSourceIsNotAttached) {
	GLhandleARB program = glCreateProgramObjectARB();
	// Both a source that fails to compile and a null source must return false.
	EXPECT_FALSE(addShader(program, "void main() { this is not glsl", GL_FRAGMENT_SHADER_ARB));
	EXPECT_FALSE(addShader(program, nullptr, GL_VERTEX_SHADER_ARB));
	GLint attached = -1;
	glGetObjectParameterivARB(program, GL_OBJECT_ATTACHED_OBJECTS_ARB, &attached);
	// Zero attached objects shows that neither refused shader was left on the program.
	EXPECT_EQ(attached, 0);
	glDeleteObjectARB(program);
	EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
