<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.0" name="town_tiles" tilewidth="48" tileheight="48" tilecount="37" columns="37">
 <image source="town_tiles.png" width="1776" height="48"/>
 <tile id="0">
  <properties>
   <property name="sprite" value="floor"/>
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="sprite" value="floor_front"/>
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="sprite" value="crate_top"/>
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="sprite" value="crate_front"/>
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="sprite" value="shop_floor"/>
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="sprite" value="shop_floor_front"/>
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="type" value="static"/>
   <property name="sub" value="1"/>
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="type" value="collectable"/>
   <property name="sub" value="2"/>
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="type" value="npc"/>
   <property name="sub" value="10"/>
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="type" value="static"/>
   <property name="sub" value="3"/>
  </properties>
 </tile>
 <tile id="10">
  <properties>
   <property name="type" value="static"/>
   <property name="sub" value="4"/>
  </properties>
 </tile>
 <tile id="11">
  <properties>
   <property name="type" value="static"/>
   <property name="sub" value="6"/>
  </properties>
 </tile>
 <tile id="12">
  <properties>
   <property name="type" value="npc"/>
   <property name="sub" value="11"/>
  </properties>
 </tile>
 <tile id="13">
  <properties>
   <property name="type" value="1"/>
  </properties>
 </tile>
 <tile id="14">
  <properties>
   <property name="type" value="static"/>
   <property name="sub" value="7"/>
  </properties>
 </tile>
 <tile id="15">
  <properties>
   <property name="sprite" value="wall_top"/>
  </properties>
 </tile>
 <tile id="16">
  <properties>
   <property name="sprite" value="wall_upper"/>
  </properties>
 </tile>
 <tile id="17">
  <properties>
   <property name="sprite" value="wall_lower"/>
  </properties>
 </tile>
 <tile id="18">
  <properties>
   <property name="sprite" value="shop_door_sign"/>
  </properties>
 </tile>
 <tile id="19">
  <properties>
   <property name="sprite" value="shop_door"/>
  </properties>
 </tile>
 <tile id="20">
  <properties>
   <property name="sprite" value="gate_upper_left"/>
  </properties>
 </tile>
 <tile id="21">
  <properties>
   <property name="sprite" value="gate_upper_right"/>
  </properties>
 </tile>
 <tile id="22">
  <properties>
   <property name="sprite" value="gate_lower_left"/>
  </properties>
 </tile>
 <tile id="23">
  <properties>
   <property name="sprite" value="gate_lower_right"/>
  </properties>
 </tile>
 <tile id="24">
  <properties>
   <property name="sprite" value="inner_wall_top"/>
  </properties>
 </tile>
 <tile id="25">
  <properties>
   <property name="sprite" value="inner_wall_upper"/>
  </properties>
 </tile>
 <tile id="26">
  <properties>
   <property name="sprite" value="inner_wall_lower"/>
  </properties>
 </tile>
 <tile id="27">
  <properties>
   <property name="sprite" value="inner_door"/>
  </properties>
 </tile>
 <tile id="28">
  <properties>
   <property name="sprite" value="grass"/>
  </properties>
 </tile>
 <tile id="29">
  <properties>
   <property name="sprite" value="grass_front"/>
  </properties>
 </tile>
 <tile id="30">
  <properties>
   <property name="sprite" value="sand"/>
  </properties>
 </tile>
 <tile id="31">
  <properties>
   <property name="sprite" value="hedge_top"/>
  </properties>
 </tile>
 <tile id="32">
  <properties>
   <property name="sprite" value="hedge_upper"/>
  </properties>
 </tile>
 <tile id="33">
  <properties>
   <property name="sprite" value="hedge_lower"/>
  </properties>
 </tile>
 <tile id="34">
  <properties>
   <property name="sprite" value="shore"/>
  </properties>
 </tile>
 <tile id="35">
  <properties>
   <property name="type" value="npc"/>
   <property name="sub" value="12"/>
  </properties>
 </tile>
 <tile id="36">
  <properties>
   <property name="type" value="npc"/>
   <property name="sub" value="13"/>
  </properties>
 </tile>
</tileset>
