// Per-pixel lighting without normal mapping: the interpolated vertex
// normal is used as it is, and the tangents are unit placeholders.
#version 110

uniform int sphereMap;

varying vec3 eyePos;
varying vec3 tNormal;
varying vec3 tTangent1;
varying vec3 tTangent2;
varying float fogFactor;

void main()
{
	vec4 viewPos = gl_ModelViewMatrix * gl_Vertex;
	eyePos = viewPos.xyz;
	tNormal = normalize(gl_NormalMatrix * gl_Normal);
	tTangent1 = vec3(0.0);
	tTangent2 = vec3(0.0);

	if (sphereMap != 0) {
		vec3 u = normalize(viewPos.xyz);
		vec3 r = reflect(u, tNormal);
		float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
		gl_TexCoord[0] = vec4(r.x / m + 0.5, r.y / m + 0.5, 0.0, 1.0);
	} else {
		gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
	}

	gl_FrontColor = gl_Color;
	fogFactor = clamp(exp(-gl_Fog.density * length(viewPos.xyz)), 0.0, 1.0);
	gl_Position = ftransform();
}
