// The shield flash lit at the corners (field_smooth_vertex.glsl): the
// texture times the interpolated light.
#version 110

uniform sampler2D decalMap;

varying vec3 lightMul;
varying vec3 lightAdd;

void main()
{
	vec4 base = texture2D(decalMap, gl_TexCoord[0].st) * gl_Color;
	vec3 colour = base.rgb * lightMul + lightAdd;
	gl_FragColor = vec4(colour, base.a);
}
